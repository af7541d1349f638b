// On an X server without a window manager: the test lists its own windows
// in _NET_CLIENT_LIST, as a window manager does, and the window's list of
// open programs reads them.
#include "config/OpenPrograms.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// After gtest: Xlib defines None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Entry = tx::config::OpenPrograms::Entry;

// Stands in for a window manager: opens the default display, publishes the test's windows in the
// root window's _NET_CLIENT_LIST, and on destruction deletes that property and closes the display;
// open() is false when no display could be reached.
class ClientList {
public:
    ClientList() : d_(XOpenDisplay(nullptr)) {}
    ~ClientList() {
        if (d_) {
            XDeleteProperty(d_, DefaultRootWindow(d_), atom("_NET_CLIENT_LIST"));
            XCloseDisplay(d_);
        }
    }
    bool open() const { return d_; }
    // Creates a small unmapped window with the given class and UTF-8 title, adds _NET_WM_PID only
    // for a nonzero pid, then rewrites the root's whole client list with every window so far;
    // XSync makes the properties reach the server before the code under test reads them.
    void add(const char* title, const char* klass, unsigned long pid) {
        const Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 10, 10, 0, 0, 0);
        XClassHint hint{const_cast<char*>("x"), const_cast<char*>(klass)};
        XSetClassHint(d_, w, &hint);
        XChangeProperty(d_, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title), int(strlen(title)));
        if (pid) {
            XChangeProperty(d_, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&pid), 1);
        }
        windows_.push_back(w);
        XChangeProperty(d_, DefaultRootWindow(d_), atom("_NET_CLIENT_LIST"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(windows_.data()),
                        int(windows_.size()));
        XSync(d_, False);
    }

private:
    Atom atom(const char* name) { return XInternAtom(d_, name, False); }
    Display* d_;
    std::vector<Window> windows_;
};

// Two windows of one class without a pid collapse to one entry titled by the first, a window whose
// pid is a running sleep is named by that executable's canonical path, and the window carrying
// this process's own pid is left out.
TEST(OpenProgramsX11, OneEntryPerProgramWithoutOurOwnWindows) {
    ClientList clients;
    ASSERT_TRUE(clients.open()) << "no X display";
    QProcess other;
    const QString sleep = QStandardPaths::findExecutable("sleep");
    other.start(sleep, {"30"});
    ASSERT_TRUE(other.waitForStarted());

    clients.add("Game", "TxGame", 0);
    clients.add("Game - second window", "TxGame", 0);
    clients.add("Waiting", "Sleeper", static_cast<unsigned long>(other.processId()));
    clients.add("Ourselves", "TxSelf", static_cast<unsigned long>(::getpid()));

    const auto entries = tx::config::OpenPrograms::list();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "Game");
    EXPECT_EQ(entries[0].program, "TxGame") << "no process id: the window class";
    EXPECT_EQ(entries[1].title, "Waiting");
    EXPECT_EQ(entries[1].program, QFileInfo(sleep).canonicalFilePath());
    other.kill();
    other.waitForFinished();
}

}  // namespace
