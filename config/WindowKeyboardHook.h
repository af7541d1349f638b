#pragma once

#include "config/KeyboardHook.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QKeyEvent;

namespace tx::config {

// The keyboard hook of macro recording. While enabled it takes every key
// press and release meant for the installed window or one of its children
// and posts it to the window as 0x8D2 (virtual key, low-level flags: 0 or
// 1 for a press, 128 or 129 for a release, bit 0 the extended-key flag).
// The keys do not reach the focused control or any shortcut meanwhile: they
// are being recorded. A key held down reports its press again (Qt's
// auto-repeat release is dropped), the same key with the same flags, as a
// keyboard does. Keys typed into other programs are never seen, nor mouse
// input.
class WindowKeyboardHook : public QObject, public KeyboardHook {
public:
    static constexpr int kExtendedFlag = 0x01;
    static constexpr int kReleaseFlag = 0x80;

    WindowKeyboardHook() = default;
    ~WindowKeyboardHook() override;

    static std::unique_ptr<KeyboardHook> create();

    void installHook(QWidget* window) override;
    void enableHook(bool enable) override;
    void removeHook() override;

    // The 0x8D2 flags of a key event (a press or a release).
    static int lowLevelFlags(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOurs(QObject* watched) const;

    QPointer<QWidget> window_;
    bool filtering_ = false;
    bool repeatsAsPressesBefore_ = false;
};

}  // namespace tx::config
