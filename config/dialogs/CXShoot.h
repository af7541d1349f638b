#pragma once

#include "config/controls/CSubDialog.h"

#include <cstdint>

namespace tx::dialogs {

// Multi-shot: one press fires a number of shots of a mouse button or a key
// at an interval. Edits the button's record of the current profile.
class CXShoot : public controls::CSubDialog {
public:
    // Sources and their byte-5 codes.
    enum Source { kLeft = 1, kRight = 2, kMiddle = 3, kKeyboard = 4 };
    static constexpr uint8_t kLeftCode = 0x81;
    static constexpr uint8_t kRightCode = 0x82;
    static constexpr uint8_t kMiddleCode = 0x84;

    explicit CXShoot(QWidget* parent = nullptr);

    // Reads the source from the record's byte 5.
    void setButton(common::MouseSettings* settings, int button) override;

    int source() const { return source_; }
    uint8_t sourceCode() const { return sourceCode_; }
    controls::CClrEdit* intervalField() const { return interval_; }
    controls::CClrEdit* countField() const { return count_; }
    controls::CClrEdit* sourceField() const { return sourceField_; }
    controls::CBitmapBtn* sourceSelector() const { return selector_; }

protected:
    void buildControls(const controls::SkinFile& skin) override;
    void OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(QWidget* control) override;
    void onFacePressed() override;

private:
    void setMouseSource(int source);
    int64_t onMenuPicked(int64_t lParam);
    void numberChanged(controls::CClrEdit* field);
    void sourceTextChanged();

    int source_ = kKeyboard;
    uint8_t sourceCode_ = kLeftCode;
    // The keyboard key known so far (the record's or the one typed), 0 for
    // none: what the "Keyboard" source fires.
    uint8_t keyCode_ = 0;
    controls::CClrEdit* interval_ = nullptr;
    controls::CClrEdit* count_ = nullptr;
    controls::CClrEdit* sourceField_ = nullptr;
    controls::CBitmapBtn* selector_ = nullptr;
};

}  // namespace tx::dialogs
