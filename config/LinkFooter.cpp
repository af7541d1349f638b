#include "config/LinkFooter.h"

#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "config/skin/CStaticTrans.h"
#include "platform/WindowLink.h"
#include "xml/LanguageStrings.h"

#include <QDir>
#include <QFile>

namespace tx::config {

namespace {

constexpr int kPollMs = 1000;

// The mouse's own USB identity as the kernel shows it for its hidraw nodes.
bool realMousePresent() {
    const QDir hidraw(QStringLiteral("/sys/class/hidraw"));
    for (const QString& node : hidraw.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile uevent(hidraw.filePath(node + QStringLiteral("/device/uevent")));
        if (uevent.open(QIODevice::ReadOnly) &&
            uevent.readAll().toUpper().contains("HID_ID=0003:000004D9:0000F309")) {
            return true;
        }
    }
    return false;
}

std::function<bool()>& mouseProbe() {
    static std::function<bool()> probe = realMousePresent;
    return probe;
}

}  // namespace

LinkFooter::LinkFooter(skin::CStaticTrans& label, QString settingsPath, QString languageFile)
    : label_(label),
      settingsPath_(std::move(settingsPath)),
      languageFile_(std::move(languageFile)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &LinkFooter::refresh);
    poll_.start();
    refresh();
}

void LinkFooter::setMouseProbe(std::function<bool()> probe) {
    mouseProbe() = probe ? std::move(probe) : realMousePresent;
}

void LinkFooter::mouseHeardFrom() {
    mouseOpen_ = true;
    notAnswering_ = false;
    show(true);
}

void LinkFooter::mouseUnplugged() {
    mouseOpen_ = false;
    show(true);
}

void LinkFooter::serviceNotAnswering() {
    notAnswering_ = true;
    show(serviceUp_);
}

void LinkFooter::serviceAnswered() {
    if (notAnswering_) {
        notAnswering_ = false;
        show(serviceUp_);
    }
}

void LinkFooter::settingsUnreadable() {
    settingsUnreadable_ = true;
    label_.setText(text());
}

void LinkFooter::refresh() {
    const bool up = platform::WindowLink::find(QString::fromLatin1(msg::kServiceTitle));
    if (up && !serviceUp_) {
        settingsRead_ = false;  // a service that just started: take its word afresh
    }
    if (!up) {
        notAnswering_ = false;  // a service that went away no longer keeps anyone waiting
    }
    if (up) {
        readDeviceKeyIfChanged();
    }
    show(up);
}

// The service writes "Device" when it opens or loses the mouse; a change of
// the file is the cue to look, so a message heard since is not overruled by
// an unchanged key.
void LinkFooter::readDeviceKeyIfChanged() {
    platform::FileIdentity now;
    if (!platform::FileIdentity::of(settingsPath_, &now) ||
        (settingsRead_ && now == settingsSeen_)) {
        return;
    }
    settingsSeen_ = now;
    settingsRead_ = true;
    mouseOpen_ = common::MouseSettings::readDevice(settingsPath_) == 1;
}

void LinkFooter::show(bool serviceUp) {
    serviceUp_ = serviceUp;
    State state = State::ServiceStopped;
    if (serviceUp) {
        state = notAnswering_    ? State::NotAnswering
                : !mouseOpen_    ? State::NoMouse
                : mouseProbe()() ? State::MouseConnected
                                 : State::VirtualMouse;
    }
    if (state != state_ || label_.text().isEmpty()) {
        state_ = state;
        label_.setText(text());
    }
}

QString LinkFooter::text() const {
    static constexpr const char* kKeys[] = {"LINKNOSERVICE", "LINKNOMOUSE", "LINKMOUSE",
                                            "LINKVIRTUAL", "LINKNOANSWER"};
    QString line = xml::GetLanguageString(languageFile_, QStringLiteral("MAIN"),
                                          QString::fromLatin1(kKeys[int(state_)]));
    if (settingsUnreadable_) {
        line +=
            QStringLiteral(" - ") + xml::GetLanguageString(languageFile_, QStringLiteral("MAIN"),
                                                           QStringLiteral("SETTINGSUNREADABLE"));
    }
    return line;
}

}  // namespace tx::config
