#pragma once

#include "config/controls/CSubDialog.h"

#include <QString>

namespace tx::macro {

// The number dialog of the macro editor: a delay in milliseconds, or the
// step of a movement (with a smaller maximum and its own caption). The
// field keeps its number between 1 and the maximum as it is typed; the
// caller reads Value() after a confirmation (result 1; 2 for cancel).
class CEditDelay : public controls::CSubDialog {
public:
    static constexpr int kDefaultMaximum = 131070;

    explicit CEditDelay(QWidget* parent = nullptr);

    void SetValue(int value) { value_ = value; }
    int Value() const { return value_; }
    void SetMaximum(int maximum) { maximum_ = maximum; }
    int Maximum() const { return maximum_; }
    void SetCaption(const QString& caption) { caption_ = caption; }

    controls::CClrEdit* field() const { return field_; }

protected:
    void buildControls(const controls::SkinFile& skin) override;
    void OnInitDialog() override;

private:
    void onTextChanged(const QString& text);

    int value_ = 0;
    int maximum_ = kDefaultMaximum;
    QString caption_;
    controls::CClrEdit* field_ = nullptr;
};

}  // namespace tx::macro
