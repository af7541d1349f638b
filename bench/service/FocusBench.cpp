// The service following the focus, on a private Xvfb with the virtual mouse:
// from the moment the X server has the new _NET_ACTIVE_WINDOW to the first
// report of the profile switch in the virtual mouse's exchange log (both on
// the monotonic clock), less the 150 ms a focus must stay (the profile write
// itself follows the write bracket's prescribed 100 ms pause, printed
// apart); and the service's wake-ups (context switches of all its threads)
// while the focus does not change.
#include "bench/BenchSupport.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"
#include "common/WindowMessages.h"
#include "platform/WindowLink.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <thread>

// After Qt: Xlib defines Status and Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using tx::bench::Clock;
using tx::bench::median;
using tx::bench::startXvfb;
using tx::bench::waitFor;
using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 20;
// Subtracted from both timings below, so a figure of 0 means the report came exactly when the 150
// ms had passed; a round that took 162 ms gives 12.
constexpr double kSettleMs = 150.0;
constexpr auto kIdleWindow = 3s;

// Creates the window without mapping it: only its class hint, with "bench" as the instance and
// `klass` as the class, is needed for it to be named as the active window.
Window makeWindow(Display* d, const char* klass) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XClassHint hint{const_cast<char*>("bench"), const_cast<char*>(klass)};
    XSetClassHint(d, w, &hint);
    return w;
}

// Writes the property straight on the root window; XSync returns only once the server has it, so
// the polling that follows starts after the change exists.
void activate(Display* d, Window w) {
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&w), 1);
    XSync(d, False);
}

// Rereads the whole log each call; an unopenable file gives an empty list, which reads as zero
// lines.
QStringList logLines(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts)
               : QStringList();
}

// The match takes both the voluntary_ctxt_switches and the nonvoluntary_ctxt_switches line of each
// thread; a thread whose status cannot be opened adds nothing.
long long switchesOf(qint64 pid) {
    long long total = 0;
    const QString base = QStringLiteral("/proc/%1/task/").arg(pid);
    for (const QString& task : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(base + task + "/status");
        if (!f.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.contains("ctxt_switches:")) {
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no desktop notices
    QCoreApplication app(argc, argv);
    const pid_t xvfb = startXvfb();
    if (!xvfb) {
        std::printf("INFO focus_switch skipped: no Xvfb\n");
        return 0;
    }
    QTemporaryDir runtime(QStringLiteral("/tmp/tx-bench-run-XXXXXX"));
    QTemporaryDir config(QStringLiteral("/tmp/tx-bench-cfg-XXXXXX"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString ini = config.path() + "/TX90R4/GamingMouse/Mouse.ini";
    QDir().mkpath(config.path() + "/TX90R4/GamingMouse");
    tx::common::ProfileFile(ini).WriteInt("Setting", "TrayEnabled", 0);
    tx::common::ProfileLinks::write(ini, 2, "TxBenchGame");

    Display* d = XOpenDisplay(nullptr);
    const Window game = makeWindow(d, "TxBenchGame");
    const Window other = makeWindow(d, "TxBenchOther");
    // `other` is active before the service starts, so round 0's switch to `game` is a real change.
    activate(d, other);

    const QString log = runtime.path() + "/vmouse.log";
    QProcess mouse;
    mouse.start(tx::bench::binDir() + "/tx90r4-vmouse",
                {"--memory", runtime.path() + "/vmouse.bin", "--log", log});
    QProcess service;
    // Each step runs only if the one before it succeeded; the service starts only once the mouse's
    // log exists. If any step fails, `up` is false, the rounds and the idle wait are skipped, and
    // the exit status is 1.
    const bool up =
        mouse.waitForStarted() && waitFor([&] { return QFile::exists(log); }) &&
        [&] {
            service.start(tx::bench::binDir() + "/calvane", {"--hid", "virtual"});
            return service.waitForStarted();
        }() &&
        waitFor([] {
            return tx::platform::WindowLink::find(QString::fromLatin1(tx::msg::kServiceTitle));
        }) &&
        waitFor([&] { return tx::common::ProfileFile(ini).GetInt("Setting", "Device", 0) == 1; });
    const auto serviceStarted = Clock::now();
    // The read-back is over when the log stops growing.
    qsizetype lines = -1;
    waitFor([&] {
        const qsizetype now = logLines(log).size();
        std::this_thread::sleep_for(300ms);
        return std::exchange(lines, now) == now && now > 0;
    });

    std::vector<double> latencies;  // to the switch's first report
    std::vector<double> toWrite;    // to the profile write, after the bracket's pause
    for (int round = 0; up && round < kRounds; ++round) {
        // Even rounds go to `game` and odd ones back to `other`, so every round changes the focus.
        const bool toGame = round % 2 == 0;
        // The log line text that marks this direction's profile write; the two directions differ
        // only in the last byte.
        const QString wanted = QStringLiteral(" 02F32C0002000000") +
                               (toGame ? QStringLiteral("02") : QStringLiteral("00"));
        // Only lines appended after this count are scanned, so earlier traffic never counts as
        // this round's report.
        const qsizetype before = logLines(log).size();
        const double start = tx::bench::ms(Clock::now().time_since_epoch());
        activate(d, toGame ? game : other);
        double first = -1;
        double write = -1;
        waitFor(
            [&] {
                const QStringList now = logLines(log);
                for (qsizetype i = before; i < now.size(); ++i) {
                    const double at = now[i].section(' ', 0, 0).toDouble();
                    // `first` takes the earliest new line whatever it holds; `write` needs the
                    // wanted text. Without it within 5 s the round is dropped.
                    if (first < 0) {
                        first = at;
                    }
                    if (now[i].contains(wanted)) {
                        write = at;
                        return true;
                    }
                }
                return false;
            },
            5s);
        if (write > 0) {
            // Dropped rounds leave `latencies` shorter than kRounds, which turns the exit status
            // to 1.
            latencies.push_back(first - start - kSettleMs);
            toWrite.push_back(write - start - kSettleMs);
        }
        // Each round waits 100 ms after its write before the next focus change.
        std::this_thread::sleep_for(100ms);
    }

    // Idle: past the service's one-time end-marker timer (15 s after start).
    while (up && Clock::now() - serviceStarted < 16s) {
        std::this_thread::sleep_for(100ms);
    }
    // The difference over kIdleWindow counts every thread's switches; anything above 0 misses the
    // target.
    const long long idleBefore = switchesOf(service.processId());
    std::this_thread::sleep_for(kIdleWindow);
    const long long idleAfter = switchesOf(service.processId());

    std::printf("INFO focus_switch_rounds %zu of %d\n", latencies.size(), kRounds);
    std::printf("BENCH focus_switch_beyond_settle %.1f ms target <= 20\n", median(latencies));
    std::printf(
        "INFO focus_switch_profile_write_beyond_settle %.1f ms (the bracket's 100 ms pause "
        "included)\n",
        median(toWrite));
    std::printf("BENCH focus_idle_wakeups %lld count target <= 0\n", idleAfter - idleBefore);

    service.terminate();
    service.waitForFinished(5000);
    mouse.terminate();
    mouse.waitForFinished(5000);
    XCloseDisplay(d);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    // Success needs the service up and all 20 rounds to have seen their profile write.
    return up && latencies.size() == size_t(kRounds) ? 0 : 1;
}
