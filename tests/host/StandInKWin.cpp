#include "StandInKWin.h"

#include <QDBusConnection>

namespace tx::test {

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kPath = QStringLiteral("/org/kde/KWin/InputDevice");
constexpr auto kExport = QDBusConnection::ExportAllProperties;

}  // namespace

StandInKWin::~StandInKWin() {
    if (published_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kService);
        for (const QString& name : names_) {
            bus.unregisterObject(kPath + "/" + name);
        }
        bus.unregisterObject(kPath);
    }
}

StandInInputDevice& StandInKWin::add(const QString& name) {
    names_ << name;
    devices_.push_back(std::make_unique<StandInInputDevice>());
    return *devices_.back();
}

bool StandInKWin::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    published_ = bus.registerObject(kPath, this, kExport);
    for (size_t i = 0; i < devices_.size(); ++i) {
        // Because of the && short-circuit, once one registration fails the remaining devices are
        // not registered at all.
        published_ = published_ &&
                     bus.registerObject(kPath + "/" + names_[int(i)], devices_[i].get(), kExport);
    }
    return published_ && bus.registerService(kService);
}

StandInKeyboardLayouts::~StandInKeyboardLayouts() {
    if (published_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService("org.kde.keyboard");
        bus.unregisterObject("/Layouts");
    }
}

bool StandInKeyboardLayouts::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    published_ = bus.registerObject("/Layouts", this, QDBusConnection::ExportAllSlots) &&
                 bus.registerService("org.kde.keyboard");
    return published_;
}

}  // namespace tx::test
