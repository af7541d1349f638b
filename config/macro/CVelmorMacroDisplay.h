#pragma once

#include "config/controls/CVelmorCustomControl.h"

#include <QImage>
#include <QString>

namespace tx::macro {

// Draws a key sequence as the key capture dialog builds it: black text on
// white, "^" drawn as the pressed mark and "|" as the released mark,
// wrapped at the right edge. While highlighted (a stored key shown before
// anything is pressed) the text is drawn as selected.
class CVelmorMacroDisplay : public controls::CVelmorCustomControl {
public:
    explicit CVelmorMacroDisplay(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString text() const { return text_; }
    void SetHighlight(bool on);
    bool highlighted() const { return highlight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool highlight_ = false;
    QImage down_;
    QImage up_;
};

}  // namespace tx::macro
