/*
 * Places a toggle button at the layout's start-at-login spot and mirrors common::LoginStart in it.
 * refresh reads whether the entry is on, then sets the check and a caption prefixed with a ticked
 * or empty ballot box. command writes the button's new check state back as the entry for the
 * service program found beside this program, then refreshes from the entry.
 */
#include "config/LoginStartToggle.h"

#include "common/LoginStart.h"
#include "config/ServiceStarter.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinLayout.h"

namespace tx::config {

namespace L = controls::layout;

LoginStartToggle::LoginStartToggle(QWidget& window, const QImage& face, const QString& caption)
    : button_(std::make_unique<controls::CBitmapBtn>()),
      caption_(caption.isEmpty() ? QString::fromUtf8(L::main::kStartAtLogin.caption) : caption) {
    const L::Rect& r = L::main::kStartAtLogin.rect;
    button_->Create(QRect(r.left, r.top, r.width(), r.height()), &window);
    // One face serves for all four button images.
    button_->SetImages(r.left, r.top, r.width(), r.height(), face, face, face, face);
    button_->SetToggle(true);
    button_->SetFontSize(12);
    // The name stays the caption; the check mark says the state.
    button_->setAccessibleName(caption_);
    refresh();
}

LoginStartToggle::~LoginStartToggle() = default;

QString LoginStartToggle::serviceProgram() {
    return controls::SkinGlobals::ProgramFolder() + QString::fromLatin1(ServiceStarter::kProgram);
}

void LoginStartToggle::refresh() {
    const bool on = common::LoginStart::isOn();
    button_->SetCheck(on);
    // The ballot-box prefix shows the state in the text itself.
    button_->SetText((on ? QStringLiteral("\u2611 ") : QStringLiteral("\u2610 ")) + caption_, 0, 1);
}

bool LoginStartToggle::command(QWidget* control) {
    if (control != button_.get()) {
        return false;
    }
    // The button flipped itself; the entry decides what it shows.
    common::LoginStart::set(button_->GetCheck(), serviceProgram());
    refresh();
    return true;
}

void LoginStartToggle::setVisible(bool visible) {
    button_->setVisible(visible);
}

}  // namespace tx::config
