#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace tx::test {

// One of KWin's input devices on the session bus, with the properties the
// service reads and writes.
class StandInInputDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDevice")
    Q_PROPERTY(bool pointer MEMBER pointer)
    Q_PROPERTY(bool touchpad MEMBER touchpad)
    Q_PROPERTY(bool supportsPointerAcceleration MEMBER supportsAcceleration)
    Q_PROPERTY(bool pointerAccelerationProfileFlat MEMBER flat)
    Q_PROPERTY(bool pointerAccelerationProfileAdaptive MEMBER adaptive)
    Q_PROPERTY(double pointerAcceleration MEMBER speed)

public:
    bool pointer = true;
    bool touchpad = false;
    bool supportsAcceleration = true;
    bool flat = false;
    bool adaptive = true;
    double speed = 0.0;
};

// KWin's input device manager with its devices, published under KWin's
// name on this process's session bus (a private one: tests run under
// dbus-run-session).
class StandInKWin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDeviceManager")
    Q_PROPERTY(QStringList devicesSysNames READ names)

public:
    ~StandInKWin() override;
    StandInInputDevice& add(const QString& name);
    bool publish();
    QStringList names() const { return names_; }

private:
    QStringList names_;
    std::vector<std::unique_ptr<StandInInputDevice>> devices_;
    bool published_ = false;
};

// KDE's keyboard daemon, telling which of kxkbrc's layouts is in use.
class StandInKeyboardLayouts : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KeyboardLayouts")

public:
    ~StandInKeyboardLayouts() override;
    bool publish();
    uint current = 0;

public slots:
    uint getLayout() const { return current; }

private:
    bool published_ = false;
};

}  // namespace tx::test
