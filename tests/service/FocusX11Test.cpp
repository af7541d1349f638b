// Under Xvfb, without a window manager: the test makes its own windows
// active by setting the root window's _NET_ACTIVE_WINDOW, as a window
// manager does. The focus watcher reads each change once, and the real
// service on the virtual mouse follows it.
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"
#include "service/host/X11FocusWatcher.h"
#include "service/protocol/DeviceEncoding.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tx::test {
namespace {

using common::FocusedProgram;
using namespace std::chrono_literals;

// Windows of made-up programs on a connection of the test's own.
class Desktop {
public:
    // Opens a connection of its own to the display named by the environment. d_ stays null when no
    // display answers, and open() reports that, so each test asserts on it before any other member
    // uses d_.
    Desktop() : d_(XOpenDisplay(nullptr)) {}
    ~Desktop() {
        if (d_) {
            XCloseDisplay(d_);
        }
    }
    bool open() const { return d_ != nullptr; }

    // Creates a 10x10 child of the root with WM_CLASS set to instance and class. The window is
    // never mapped here, so the watcher sees only its properties. A pid of 0 leaves _NET_WM_PID
    // unset, which the first test relies on for the editor's empty executable.
    Window window(const char* instance, const char* klass, unsigned long pid = 0) {
        const Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 10, 10, 0, 0, 0);
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(klass)};
        XSetClassHint(d_, w, &hint);
        if (pid != 0) {
            // Xlib passes format-32 property data as an array of long, which is why pid is an
            // unsigned long.
            XChangeProperty(d_, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&pid), 1);
        }
        // Waits until the server has handled the requests, so the window and its properties exist
        // before a caller activates it.
        XSync(d_, False);
        return w;
    }
    // An 8-bit text property: WM_CLIENT_MACHINE, _NET_WM_NAME.
    void setText(Window w, const char* property, const char* type, const QByteArray& text) {
        XChangeProperty(d_, w, atom(property), atom(type), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
        XSync(d_, False);
    }
    // Nothing is focused in X itself. Only the root's _NET_ACTIVE_WINDOW changes, as a window
    // manager would set it, and that property is what the watcher follows.
    void activate(Window w) {
        XChangeProperty(d_, DefaultRootWindow(d_), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&w), 1);
        XSync(d_, False);
    }
    void destroy(Window w) {
        XDestroyWindow(d_, w);
        XSync(d_, False);
    }
    // A root property that is not the focus.
    void touchRoot() {
        // A long, because format-32 data is read as longs.
        long value = 1;
        XChangeProperty(d_, DefaultRootWindow(d_), atom("TX_TEST_OTHER"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
        XSync(d_, False);
    }

private:
    // Passing False for only_if_exists creates the atom when it is missing, so names such as
    // TX_TEST_OTHER always give a usable atom.
    Atom atom(const char* name) { return XInternAtom(d_, name, False); }
    Display* d_;
};

TEST(FocusX11, WatcherReportsEachNewFocusOnceWithItsProgram) {
    Desktop desktop;
    ASSERT_TRUE(desktop.open()) << "no X display";
    const Window game = desktop.window("game", "TxGame", static_cast<unsigned long>(::getpid()));
    const Window editor = desktop.window("editor", "TxEditor");
    // The editor is active before the watcher opens, so the report made at start names it.
    desktop.activate(editor);

    auto watcher = service::X11FocusWatcher::open();
    ASSERT_TRUE(watcher);
    std::vector<FocusedProgram> seen;
    ASSERT_TRUE(watcher->start([&](const FocusedProgram& p) { seen.push_back(p); }));
    // start reports the current focus before it returns. That is why there is exactly one entry
    // without pumping events.
    ASSERT_EQ(seen.size(), 1u) << "the focus at the start";
    EXPECT_EQ(seen[0].windowClass, "TxEditor");
    EXPECT_EQ(seen[0].executable, "") << "a window without _NET_WM_PID";

    desktop.activate(game);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }, 5s));
    EXPECT_EQ(seen[1].windowClass, "TxGame");
    EXPECT_EQ(seen[1].instance, "game");
    // The game window carries this test's own pid, so its executable resolves to this test binary.
    EXPECT_EQ(seen[1].executable, QFileInfo("/proc/self/exe").symLinkTarget());

    // The same window again, and other root properties, report nothing.
    desktop.activate(game);
    // Changes a root property other than _NET_ACTIVE_WINDOW. Together with activating the game
    // window again, this must add no report.
    desktop.touchRoot();
    QTest::qWait(200);  // time for a wrong report to show
    EXPECT_EQ(seen.size(), 2u);

    // A window gone before it is asked about is an unknown program.
    const Window gone = desktop.window("gone", "TxGone");
    // Activating after destroying leaves _NET_ACTIVE_WINDOW naming an id the server no longer has,
    // so the watcher learns nothing about it and reports an empty FocusedProgram.
    desktop.destroy(gone);
    desktop.activate(gone);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 3; }, 5s));
    EXPECT_EQ(seen[2], FocusedProgram{});
    // Going back to a known window after the unknown one is a new focus, and it is reported.
    desktop.activate(editor);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 4; }, 5s));
    EXPECT_EQ(seen[3].windowClass, "TxEditor");
}

// What names the program: the Windows program of a Wine loader, the script
// of an interpreter (the runtimes here are copies of the shell under their
// names), nothing from a process id of another machine's window; and the
// window's title.
TEST(FocusX11, WatcherNamesTheProgramAndTrustsOnlyThisMachinesProcessIds) {
    TestFolders folders;
    Desktop desktop;
    ASSERT_TRUE(desktop.open()) << "no X display";
    const QString bin = folders.scratch() + "/bin/";
    // Each runtime is the shell under another file name, so the process's executable path ends in
    // wine64 or python3.
    QDir().mkpath(bin);
    for (const char* runtime : {"wine64", "python3"}) {
        ASSERT_TRUE(QFile::copy("/usr/bin/dash", bin + runtime));
    }
    const QString script = folders.scratch() + "/tool.py";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The trailing ":" means sleep is not the last command, so the shell is not replaced by
        // sleep and the process keeps the runtime's executable.
        f.write("sleep 60\n:\n");
    }
    // Expected executables are compared as resolved paths, so symbolic links in the scratch folder
    // are resolved first.
    const QString runtimes = QFileInfo(bin).canonicalFilePath() + "/";
    const QString tool = QFileInfo(script).canonicalFilePath();
    // With -c, the argument after the command string becomes the shell's $0. The command line
    // therefore carries the Windows path, as a Wine loader's would.
    ProgramRunner wine(bin + "wine64", {"-c", "sleep 60; :", "C:\\Games\\game.exe"});
    ProgramRunner python(bin + "python3", {script});
    ASSERT_TRUE(wine.start());
    ASSERT_TRUE(python.start());
    char host[256] = {};
    // The buffer is zeroed and one byte is held back, so the name stays terminated even if
    // gethostname truncates it.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const QString self = QFileInfo("/proc/self/exe").symLinkTarget();

    // An empty machine leaves WM_CLIENT_MACHINE unset. The interpreter case shows that a window
    // without it still has its pid followed. The last two cases share this test's pid and differ
    // only in machine, so only a matching host name lets the pid name the program.
    struct Case {
        const char* why;
        const char* klass;
        qint64 pid;
        QByteArray machine;
        QByteArray title;
        FocusedProgram expected;
    } const cases[] = {
        {"a Wine program by its .exe",
         "game.exe",
         wine.pid(),
         host,
         "Game",
         {"C:\\Games\\game.exe", "game.exe", "game.exe", "", "Game", runtimes + "wine64"}},
        {"an interpreter's script",
         "Tool",
         python.pid(),
         "",
         "Tool - report.txt",
         {tool, "Tool", "tool", "", "Tool - report.txt", runtimes + "python3"}},
        {"this machine by its name",
         "Local",
         ::getpid(),
         host,
         "Here",
         {self, "Local", "local", "", "Here", ""}},
        {"another machine's window",
         "Remote",
         ::getpid(),
         "elsewhere.invalid",
         "There",
         {"", "Remote", "remote", "", "There", ""}},
    };
    std::vector<Window> windows;
    for (const Case& c : cases) {
        // The instance is the class in lower case, which is why the expected instances read
        // game.exe, tool, local and remote.
        const QByteArray instance = QByteArray(c.klass).toLower();
        const Window w = desktop.window(instance.constData(), c.klass, c.pid);
        desktop.setText(w, "_NET_WM_NAME", "UTF8_STRING", c.title);
        if (!c.machine.isEmpty()) {
            desktop.setText(w, "WM_CLIENT_MACHINE", "STRING", c.machine);
        }
        windows.push_back(w);
    }
    // The last window is active before start, so the initial report is the remote one. Each loop
    // step is then a change of focus: activating windows[i] gives seen an entry at i + 1, hence
    // size i + 2.
    desktop.activate(windows.back());
    auto watcher = service::X11FocusWatcher::open();
    ASSERT_TRUE(watcher);
    std::vector<FocusedProgram> seen;
    ASSERT_TRUE(watcher->start([&](const FocusedProgram& p) { seen.push_back(p); }));
    for (size_t i = 0; i < windows.size(); ++i) {
        desktop.activate(windows[i]);
        ASSERT_TRUE(pumpUntil([&] { return seen.size() == i + 2; }, 5s)) << cases[i].why;
        EXPECT_EQ(seen.back(), cases[i].expected) << cases[i].why;
    }
    // And each one links as the user expects.
    common::ProfileLinks::Lists lists;
    // Lists are indexed by profile. The tool case matches all three lists: its script path in list
    // 1, its title through the pattern in list 2, and its runtime name in list 3.
    lists[1] = QStringList{"game.exe", tool};
    lists[2] = QStringList{"title:*report*"};
    lists[3] = QStringList{"python3"};
    EXPECT_EQ(common::ProfileLinks::match(lists, cases[0].expected), 1);
    EXPECT_EQ(common::ProfileLinks::match(lists, cases[1].expected), 1) << "the script wins";
    // Drops the script path and keeps only game.exe.
    lists[1].removeLast();
    EXPECT_EQ(common::ProfileLinks::match(lists, cases[1].expected), 2) << "then the title";
    lists[2].clear();
    // With the title pattern gone, only the runtime name is left. The three checks show the order:
    // script first, then title, then runtime.
    EXPECT_EQ(common::ProfileLinks::match(lists, cases[1].expected), 3) << "the runtime last";
}

// The real service on the virtual mouse: profile 3 linked to a program; its
// focus makes profile 3 current in the file and the mouse, another program's
// focus brings profile 1 back.
TEST(FocusX11, ServiceFollowsTheFocusIntoTheFileAndTheMouse) {
    TestFolders folders;
    Desktop desktop;
    ASSERT_TRUE(desktop.open()) << "no X display";
    const QString userFile = folders.configHome() + "/TX90R4/GamingMouse/Mouse.ini";
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    // Written before the service starts, so the service reads it from its first look at the file.
    common::ProfileFile(userFile).WriteInt("Setting", "TrayEnabled", 0);
    // Profile numbers here are zero-based: index 2 is the profile 3 of the heading, and 0 is
    // profile 1.
    ASSERT_TRUE(common::ProfileLinks::write(userFile, 2, "TxGame"));
    const Window game = desktop.window("game", "TxGame");
    const Window editor = desktop.window("editor", "TxEditor");
    desktop.activate(editor);

    const QString memory = folders.scratch() + "/vmouse.bin";
    ProgramRunner mouse(binDir() + "/tx90r4-vmouse", {"--memory", memory});
    ASSERT_TRUE(mouse.start());
    // Parses the virtual mouse's dump, where each line is a hex address followed by hex bytes. It
    // returns the byte at kProfile from the line whose range covers it; for example, a line
    // starting at 20 with 16 bytes covers 0x20 to 0x2F. It gives -1 when the dump fails or no line
    // covers kProfile.
    const auto profileByte = [] {
        QProcess dump;
        dump.start(binDir() + "/tx90r4-vmouse", {"dump"});
        if (!dump.waitForFinished(20000) || dump.exitCode() != 0) {
            return -1;
        }
        for (const QByteArray& line : dump.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            // The empty piece after the final newline parses as address 0 with no bytes, so its
            // range is empty and it is skipped.
            const int at = parts[0].toInt(nullptr, 16);
            const QByteArray bytes = QByteArray::fromHex(parts.value(1));
            if (at <= service::address::kProfile &&
                service::address::kProfile < at + bytes.size()) {
                // Cast through uint8_t, so a byte above 0x7F does not come out negative.
                return int(uint8_t(bytes[service::address::kProfile - at]));
            }
        }
        return -1;
    };
    // The service starts only once the virtual mouse answers dump, so the mouse is there when the
    // service looks for it.
    ASSERT_TRUE(pumpUntil([&] { return profileByte() >= 0; }));
    ProgramRunner service(binDir() + "/calvane", {"--hid", "virtual"});
    ASSERT_TRUE(service.start());
    ASSERT_TRUE(service.waitForWindow("TX90R4calvane"));
    const auto fileProfile = [&] {
        return common::ProfileFile(userFile).GetInt("Setting", "Profile", -1);
    };
    // The editor is focused and linked to nothing, so both the file and the mouse must settle on
    // profile index 0 first.
    ASSERT_TRUE(pumpUntil([&] { return fileProfile() == 0 && profileByte() == 0; }));

    desktop.activate(game);
    // The switch counts only once it reaches both the file and the mouse byte.
    EXPECT_TRUE(pumpUntil([&] { return fileProfile() == 2 && profileByte() == 2; }));
    desktop.activate(editor);
    EXPECT_TRUE(pumpUntil([&] { return fileProfile() == 0 && profileByte() == 0; }));
}

}  // namespace
}  // namespace tx::test
