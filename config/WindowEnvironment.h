#pragma once

#include "config/HelpLinks.h"
#include "config/KeyboardHook.h"
#include "config/OpenPrograms.h"
#include "config/ServiceStarter.h"
#include "config/WindowKeyboardHook.h"
#include "config/controls/Modal.h"
#include "config/controls/SystemMove.h"

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>

namespace tx::config {

// What the configuration window reaches outside itself, given to it when it
// is made. Every default is the real one: the program passes an empty
// environment; tests and benchmarks put their stand-ins here.
struct WindowEnvironment {
    // Skins, Strings.xml and the shipped Mouse.ini, with a trailing '/';
    // empty: the folder of this executable.
    QString programFolder;
    // The keyboard hook that records macros; empty: none.
    KeyboardHook::Factory keyboardHook = &WindowKeyboardHook::create;
    // How web addresses and the help page open; empty: the desktop's handler.
    HelpLinks::UrlOpener openUrl;
    // Modal dialogs, message boxes and file dialogs over the window and its
    // dialogs; empty: real modal ones.
    controls::Modal::DialogRunner runDialog;
    controls::Modal::BoxRunner runBox;
    controls::Modal::FileRunner runFileDialog;
    // Whether the service the window started still runs; empty: asks the
    // system.
    std::function<bool(qint64 pid)> processRunning;
    // The open programs a profile can be linked to; empty: the desktop's.
    OpenPrograms::Lister listPrograms;
    // How the window and its dialogs hand a drag to the window system;
    // empty: the window system's own.
    controls::SystemMove systemMove;
    // How the window starts a program of the suite (the virtual mouse);
    // empty: detached, through platform::Launcher.
    ServiceStarter::Launch startProgram;
    // How long a message to the service waits for its answer; zero: the
    // sender's own limit.
    std::chrono::milliseconds serviceAnswerTimeout{0};
};

// Installs what the controls deep inside the window read from program-wide
// places (the program folder, the modal runners, the URL opener, the process
// probe, the program lister, the system move, the service's answer time)
// for the window's lifetime, and puts the real
// ones back when the window goes.
class InstalledEnvironment {
public:
    explicit InstalledEnvironment(const WindowEnvironment& environment);
    ~InstalledEnvironment();
    InstalledEnvironment(const InstalledEnvironment&) = delete;
    InstalledEnvironment& operator=(const InstalledEnvironment&) = delete;

private:
    WindowEnvironment installed_;
    std::chrono::milliseconds answerTimeoutBefore_{0};
};

}  // namespace tx::config
