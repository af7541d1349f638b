// What the tray companion costs while nobody uses it: started with no
// notification area (its icon retries shortened so that they are over), its
// wake-ups (context switches of all its threads) and CPU time are counted over
// an idle window. Also prints the time from start to its window answering.
#include "common/WindowMessages.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using tx::platform::WindowLink;

namespace {

constexpr auto kIdleWindow = 5s;

struct Usage {
    long long switches = 0;  // voluntary and involuntary, all threads
    double cpuMs = 0;        // user and system
};

long long field(const QByteArray& status, const QByteArray& name) {
    const qsizetype at = status.indexOf(name);
    if (at < 0) {
        return 0;
    }
    const qsizetype end = status.indexOf('\n', at);
    return status.mid(at + name.size(), end - at - name.size()).trimmed().toLongLong();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Usage usageOf(qint64 pid) {
    Usage usage;
    const QString base = QStringLiteral("/proc/%1/").arg(pid);
    for (const QString& task : QDir(base + "task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = readAll(base + "task/" + task + "/status");
        usage.switches += field(status, "voluntary_ctxt_switches:") +
                          field(status, "nonvoluntary_ctxt_switches:");
    }
    // utime and stime are fields 14 and 15; the name in field 2 may hold blanks.
    const QByteArray stat = readAll(base + "stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 13) {
        const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
        usage.cpuMs = (fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / ticks;
    }
    return usage;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir runtime(QStringLiteral("/tmp/tx-bench-run-XXXXXX"));
    QTemporaryDir config(QStringLiteral("/tmp/tx-bench-cfg-XXXXXX"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TX90R4_TRAY_RETRY_MS", "1");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    const QString title = QString::fromLatin1(tx::msg::kTrayTitle);
    QProcess lumet;
    lumet.setProgram(qEnvironmentVariable("TX90R4_BIN_DIR") + QStringLiteral("/lumet"));
    const auto started = Clock::now();
    lumet.start();
    if (!lumet.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(lumet.program()));
        return 1;
    }
    while (!WindowLink::find(title)) {
        if (Clock::now() - started > 20s || lumet.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "lumet did not open its window\n");
            return 1;
        }
        std::this_thread::sleep_for(1ms);
    }
    const double startMs =
        std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    WindowLink::send(title, 0);
    std::this_thread::sleep_for(500ms);  // the shortened retries end after 63 ms

    const Usage before = usageOf(lumet.processId());
    std::this_thread::sleep_for(kIdleWindow);
    const Usage after = usageOf(lumet.processId());

    WindowLink::post(title, tx::platform::WM_CLOSE);
    const bool closed = lumet.waitForFinished(10000);

    std::printf("INFO tray_start_to_window %.1f ms\n", startMs);
    std::printf("BENCH tray_idle_wakeups %lld count target <= 0\n",
                after.switches - before.switches);
    std::printf("BENCH tray_idle_cpu %.1f ms target <= 0\n", after.cpuMs - before.cpuMs);
    return closed ? 0 : 1;
}
