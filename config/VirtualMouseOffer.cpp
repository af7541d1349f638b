/*
 * Builds and drives the offer shown while no mouse is served: a hint on the start page, a footer
 * line and a button that launches the virtual mouse program. The constructor creates the three
 * controls as children of the window, takes their texts from the language file and wires the
 * button's click to start(). linkChanged and pageShown only record the footer state or the page
 * and then call update(), which derives visibility, the line's text and the button's enabled state
 * from state_, page_ and started_. After a successful start, started_ keeps the button disabled
 * until the footer reports a served mouse.
 */
#include "config/VirtualMouseOffer.h"

#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinLayout.h"
#include "platform/Launcher.h"
#include "platform/Log.h"
#include "xml/LanguageStrings.h"

#include <QImage>

namespace tx::config {

namespace L = controls::layout;

namespace {

constexpr int kFontHeight = 12;

// The default launcher: no arguments, with the process id and the failure reason handed straight
// through from platform::Launcher::start.
bool launchDetached(const QString& program, qint64* pid, QString* why) {
    return platform::Launcher::start(program, {}, pid, why);
}

}  // namespace

// An empty launch function falls back to launchDetached, so launch_ is callable whenever start()
// runs.
VirtualMouseOffer::VirtualMouseOffer(CQuenzaDlg& window, ServiceStarter::Launch launch)
    : window_(window), launch_(launch ? std::move(launch) : launchDetached) {
    hint_ = window.createSkinLabel(L::main::kNoMouseHint, text("NOMOUSEHINT"));
    hint_->setTextColour(QColor(255, 200, 0));
    hint_->setAccessibleName(QStringLiteral("noMouseHint"));
    line_ = window.createSkinLabel(L::main::kVirtualMouseLine, text("NOMOUSELINE"));
    line_->setAccessibleName(QStringLiteral("virtualMouseLine"));
    const L::Rect& r = L::main::kStartVirtualMouse.rect;
    button_ = new controls::CBitmapBtn(&window);
    button_->Create(QRect(r.left, r.top, r.width(), r.height()), &window);
    const QImage normal = controls::CBitmapBtn::plainFace(r.width(), r.height(), QColor(42, 45, 51),
                                                          QColor(255, 170, 0));
    const QImage hover = controls::CBitmapBtn::plainFace(r.width(), r.height(), QColor(60, 52, 30),
                                                         QColor(255, 200, 0));
    const QImage pressed = controls::CBitmapBtn::plainFace(r.width(), r.height(),
                                                           QColor(25, 27, 31), QColor(255, 170, 0));
    const QImage disabled = controls::CBitmapBtn::plainFace(r.width(), r.height(),
                                                            QColor(42, 45, 51), QColor(90, 93, 99));
    button_->SetImages(0, 0, r.width(), r.height(), normal, hover, pressed, disabled);
    button_->SetFontSize(kFontHeight);
    const QString caption = text("TRYVIRTUAL");
    // When the language file has no TRYVIRTUAL string, the layout's own caption stands in.
    button_->SetText(caption.isEmpty() ? QString::fromLatin1(L::main::kStartVirtualMouse.caption)
                                       : caption);
    button_->setAccessibleName(button_->GetText());
    window.onClick(*button_, [this] { start(); });
    // Applies the defaults (ServiceStopped, page 0), which offered() rejects, so all three
    // controls start hidden.
    update();
}

QString VirtualMouseOffer::text(const char* key) const {
    return xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("MAIN"),
                                  QString::fromLatin1(key));
}

bool VirtualMouseOffer::offered() const {
    // The offer needs both conditions: the service serves no mouse, and a page other than the
    // blank page is up.
    return state_ == LinkFooter::State::NoMouse && page_ != kBlankPage;
}

void VirtualMouseOffer::linkChanged(LinkFooter::State state) {
    // A served mouse, real or virtual, ends a pending start; a later NoMouse then offers an
    // enabled button again.
    if (state == LinkFooter::State::VirtualMouse || state == LinkFooter::State::MouseConnected) {
        started_ = false;
    }
    state_ = state;
    update();
}

void VirtualMouseOffer::pageShown(int page) {
    page_ = page;
    update();
}

void VirtualMouseOffer::update() {
    const bool shown = offered();
    if (!shown && button_->hasFocus()) {
        window_.setFocus(Qt::OtherFocusReason);  // else Qt would mark the next control
    }
    hint_->setVisible(shown && page_ == kStartPage);
    // While a start is pending, the line reads as starting, and the button stays visible but
    // disabled.
    line_->setText(text(started_ ? "VIRTUALSTARTING" : "NOMOUSELINE"));
    line_->setVisible(shown);
    button_->setVisible(shown);
    button_->setEnabled(!started_);
}

void VirtualMouseOffer::start() {
    const QString program = controls::SkinGlobals::ProgramFolder() + QString::fromLatin1(kProgram);
    qint64 pid = 0;
    QString why;
    // On failure the VIRTUALFAILED text gets the program path and the launcher's reason as its two
    // arguments. started_ stays false, so the button can be clicked again.
    if (!launch_(program, &pid, &why)) {
        controls::Modal::messageBox(&window_, text("VIRTUALFAILED").arg(program, why),
                                    window_.windowTitle());
        return;
    }
    qCInfo(lcConfig).noquote() << "started the virtual mouse" << program << "as process" << pid;
    started_ = true;
    update();
}

}  // namespace tx::config
