#pragma once

#include "platform/FileIdentity.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace tx::skin {
class CStaticTrans;
}

namespace tx::config {

// The footer line of the configuration window: the state of the link to the
// mouse in words. It follows what the service tells the window (the mouse
// read back, click counts, unplugged), the "Device" key the service keeps in
// Mouse.ini, and the service's window appearing and going away (looked for
// once a second), and whether the service answers and the settings file can
// be read.
class LinkFooter : public QObject {
public:
    enum class State { ServiceStopped, NoMouse, MouseConnected, VirtualMouse, NotAnswering };

    LinkFooter(skin::CStaticTrans& label, QString settingsPath, QString languageFile);

    // What the service said.
    void mouseHeardFrom();  // read back, a change on the mouse, click counts
    void mouseUnplugged();
    // A send to the service gave up waiting, or was answered again.
    void serviceNotAnswering();
    void serviceAnswered();
    // The settings file cannot be read: said after the link's state until
    // the window ends.
    void settingsUnreadable();
    // Looks for the service window and the settings file's "Device" key.
    void refresh();

    State state() const { return state_; }
    QString text() const;

    // Whether the mouse itself (not the virtual one) is plugged in; tests
    // replace it, an empty function restores the system's.
    static void setMouseProbe(std::function<bool()> probe);

private:
    void show(bool serviceUp);
    void readDeviceKeyIfChanged();

    skin::CStaticTrans& label_;
    QString settingsPath_;
    QString languageFile_;
    QTimer poll_;
    bool serviceUp_ = false;
    bool mouseOpen_ = false;
    bool notAnswering_ = false;
    bool settingsUnreadable_ = false;
    platform::FileIdentity settingsSeen_;
    bool settingsRead_ = false;
    State state_ = State::ServiceStopped;
};

}  // namespace tx::config
