#include "config/dialogs/CBaseKeyPressDlg.h"

#include "config/keys/KeyEvents.h"

#include <QApplication>
#include <QKeyEvent>

namespace tx::dialogs {

CBaseKeyPressDlg::CBaseKeyPressDlg(const char* skinFile, bool hasClose, QWidget* parent)
    : controls::CSubDialog(skinFile, hasClose, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

CBaseKeyPressDlg::~CBaseKeyPressDlg() {
    if (filtering_) {
        qApp->removeEventFilter(this);
    }
}

void CBaseKeyPressDlg::showEvent(QShowEvent* event) {
    // Keys are taken before any control sees them, so Tab does not move
    // the focus and Enter, Escape and Space do not press or close anything.
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    controls::CSubDialog::showEvent(event);
}

void CBaseKeyPressDlg::hideEvent(QHideEvent* event) {
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    controls::CSubDialog::hideEvent(event);
}

bool CBaseKeyPressDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget))) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // No shortcut of the program fires while keys are captured.
        event->accept();
        return true;
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (!keyEvent->isAutoRepeat()) {
        const keys::KeyStroke stroke = keys::KeyEvents::stroke(*keyEvent);
        if (stroke.key != 0) {
            OnKey(type == QEvent::KeyPress ? kPressed : kReleased, stroke.key, stroke.flags);
        }
    }
    return true;
}

void CBaseKeyPressDlg::OnKey(int kind, int key, int flags) {
    PushKey(kind, key, flags);
}

int CBaseKeyPressDlg::PushKey(int kind, int key, int flags) {
    // A release (also of a key pressed before the dialog opened) never
    // replaces the loaded key.
    if (kind == kReleased) {
        return -1;
    }
    if (!started_) {
        keys_.clear();
    }
    if (!keys_.empty()) {
        return -1;
    }
    keys_.push_back({keys::KeyEvents::distinctKey(key, flags), kPressed, 0});
    ShowKeys();
    started_ = true;
    return 0;
}

}  // namespace tx::dialogs
