// The configuration window's start on a real X server: from exec of the
// Release TX90R4 to its window mapped on a private Xvfb (a private session
// bus, private per-user and runtime folders, the service already running as
// after a login), against Debian's GTK mouse configurator (piper, which maps
// its page for a missing system daemon) started the same way. Medians of
// alternating starts, so both see the same machine; the map is seen by
// polling the server every 2 ms.

#include "bench/BenchSupport.h"
#include "bench/config/SuiteUnderBench.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using tx::bench::Clock;

// A private session bus for this run, its address in the environment; pid 0
// when none could be started.
pid_t startSessionBus() {
    int fds[2];
    if (::pipe(fds) != 0) {
        return 0;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string fd = "--print-address=" + std::to_string(fds[1]);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string address;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        address += c;
    }
    ::close(fds[0]);
    if (address.empty()) {
        return 0;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return pid;
}

// True when a top-level window of useful size is mapped on the display.
bool anyWindowMapped(Display* display) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return false;
    }
    bool mapped = false;
    for (unsigned i = 0; i < count && !mapped; ++i) {
        XWindowAttributes a;
        mapped = XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                 a.width >= 100 && a.height >= 100;
    }
    if (children) {
        XFree(children);
    }
    return mapped;
}

// Milliseconds from exec of the program to its window mapped; -1 when it
// did not map within 20 s. The program is ended after.
double startToMap(Display* display, const char* program) {
    char* argv[] = {const_cast<char*>(program), nullptr};
    posix_spawn_file_actions_t quiet;  // the programs' chatter stays out of the figures
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = ::posix_spawnp(&pid, program, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return -1;
    }
    double ms = -1;
    const auto deadline = start + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        if (anyWindowMapped(display)) {
            ms = tx::bench::ms(Clock::now() - start);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // The next start begins on an empty screen.
    for (int i = 0; i < 1000 && anyWindowMapped(display); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ms;
}

void stop(pid_t pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    tx::bench::SuiteUnderBench suite;  // private folders
    QCoreApplication app(argc, argv);
    const pid_t xvfb = tx::bench::startXvfb();
    const pid_t bus = startSessionBus();
    Display* display = xvfb ? XOpenDisplay(nullptr) : nullptr;
    if (!display || !bus) {
        std::fprintf(stderr, "no private X server or session bus\n");
        stop(bus);
        stop(xvfb);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("GDK_BACKEND", "x11");
    if (!suite.start()) {
        stop(bus);
        stop(xvfb);
        return 1;
    }
    const std::string window = (tx::bench::binDir() + QStringLiteral("/TX90R4")).toStdString();
    const bool havePiper = ::access("/usr/bin/piper", X_OK) == 0;
    std::vector<double> ours, piper;
    (void)startToMap(display, window.c_str());  // the first start fills the file cache
    if (havePiper) {
        (void)startToMap(display, "piper");
    }
    for (int round = 0; round < 9; ++round) {
        ours.push_back(startToMap(display, window.c_str()));
        if (havePiper) {
            piper.push_back(startToMap(display, "piper"));
        }
    }
    suite.stop();
    XCloseDisplay(display);
    stop(bus);
    stop(xvfb);

    const double mine = tx::bench::median(ours);
    std::printf("BENCH config_start_to_map %.1f ms target <= 150\n", mine);
    if (havePiper) {
        const double theirs = tx::bench::median(piper);
        std::printf("INFO config_start_to_map.piper %.1f ms\n", theirs);
        std::printf("BENCH config_start_to_map.ratio %.2f x target <= 0.35\n", mine / theirs);
    }
    return 0;
}
