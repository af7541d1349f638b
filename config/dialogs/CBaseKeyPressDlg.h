#pragma once

#include "config/controls/CSubDialog.h"

#include <vector>

namespace tx::dialogs {

// A dialog that sees every key pressed while it is active, Tab, Enter,
// Escape and Space included (they neither move the focus, press a button
// nor close it), and turns them into a list of key events. Left and right
// Shift, Ctrl and Alt and the keypad Enter are told apart.
class CBaseKeyPressDlg : public controls::CSubDialog {
public:
    enum Kind { kPressed = 0, kReleased = 1 };
    struct KeyEvent {
        int key;
        int kind;
        int extra;  // stored flag bits of a loaded key; 0 for captured keys
    };

    CBaseKeyPressDlg(const char* skinFile, bool hasClose, QWidget* parent);
    ~CBaseKeyPressDlg() override;

    const std::vector<KeyEvent>& keys() const { return keys_; }
    // Records a key (virtual key in its shared form, flags: scan code and
    // the extended flag); 0 when recorded, -1 when refused: releases, and
    // any key while one is held in the list.
    int PushKey(int kind, int key, int flags);

protected:
    // Every key event; the base records it.
    virtual void OnKey(int kind, int key, int flags);
    // Called after each recorded event to refresh the display.
    virtual void ShowKeys() = 0;

    void clearKeys() { keys_.clear(); }
    void setKeys(std::vector<KeyEvent> keys) { keys_ = std::move(keys); }
    bool started() const { return started_; }
    void setStarted(bool started) { started_ = started; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::vector<KeyEvent> keys_;
    bool started_ = false;
    bool filtering_ = false;
};

}  // namespace tx::dialogs
