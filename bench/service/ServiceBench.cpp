// The service against the virtual mouse, in one run: the full upload and the
// key table against the waits the protocol prescribes, one report exchange
// through the virtual link against a plain Unix socket pair round trip, and
// the service's resident memory while idle.
#include "bench/BenchSupport.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowLink.h"
#include "service/link/DeviceChannel.h"
#include "service/link/DeviceList.h"
#include "service/link/HidLink.h"
#include "service/link/VirtualLink.h"
#include "service/protocol/Encipher.h"
#include "service/protocol/ReportProtocol.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using tx::bench::binDir;
using tx::bench::Clock;
using tx::bench::median;
using tx::bench::ms;
using tx::bench::waitFor;
using namespace std::chrono_literals;
using namespace tx;

namespace {

// Collects the link's collection announcements, as the service window does.
class Notifications : public QObject, public platform::MessageReceiver {
public:
    // The handler captures link and devices by reference, so both must outlive this object.
    // benchExchange declares them first for that reason. Only notifications whose state is 1 are
    // appended.
    Notifications(service::HidLink& link, service::DeviceList& devices) : MessageReceiver(this) {
        messageMap().bind(msg::kDeviceState, [&](int64_t, int64_t token) -> int64_t {
            service::DeviceState state{};
            if (link.takeNotification(token, &state) && state.state == 1) {
                devices.append(state);
            }
            return 0;
        });
    }
};

// Stands in for the configuration window: counts the service's read-backs.
class ConfigWindow : public QObject, public platform::MessageReceiver {
public:
    // The kMouseChanged handler is bound before the endpoint starts listening, so no read-back
    // that arrives after listen() is missed. Only messages of kind kChangedReadBack are counted.
    ConfigWindow() : MessageReceiver(this), endpoint_(msg::kConfigTitle, this) {
        messageMap().bind(msg::kMouseChanged, [this](int64_t kind, int64_t) -> int64_t {
            readBacks += kind == msg::kChangedReadBack ? 1 : 0;
            return 0;
        });
        endpoint_.listen();
    }
    int readBacks = 0;

private:
    platform::WindowEndpoint endpoint_;
};

// Runs in the forked child. It echoes 16-byte blocks until recv returns short (0 once the parent
// closes its end) or send fails. _exit then ends the child without running the destructors it
// inherited through fork.
[[noreturn]] void echo(int fd) {
    char buffer[16];
    while (::recv(fd, buffer, sizeof buffer, MSG_WAITALL) == sizeof buffer) {
        if (::send(fd, buffer, sizeof buffer, 0) != sizeof buffer) {
            break;
        }
    }
    ::_exit(0);
}

// One report exchange (request and answer) through the virtual link,
// alternating with plain socket pair round trips.
bool benchExchange(double* exchangeMedian, double* floorMedian) {
    service::VirtualLink link;
    service::DeviceList devices;
    Notifications window(link, devices);
    // The link must announce two opened collections before the protocol is built on them.
    if (!link.registerWindow(&window, msg::kDeviceState) ||
        !waitFor([&] { return devices.size() == 2; })) {
        std::fprintf(stderr, "the virtual link did not connect\n");
        return false;
    }
    service::DeviceChannel channel(link, devices);
    service::Encipher encipher(QString{});
    service::ReportProtocol protocol(channel, platform::DeadlineClock::steady(), encipher);

    int pair[2];
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pair[0]);
        echo(pair[1]);
    }
    ::close(pair[1]);
    // The buffer is reused for sending and receiving. Its 16 bytes match echo's block, so each
    // round trip gets back exactly what was sent.
    char request[16] = {};
    std::vector<double> floor, exchange;
    // Untimed warm-up of both paths before the measured rounds.
    for (int i = 0; i < 200; ++i) {
        protocol.read(0x2C, 1);
        ::send(pair[0], request, sizeof request, 0);
        ::recv(pair[0], request, sizeof request, MSG_WAITALL);
    }
    // Twenty rounds of 250 alternating samples each. Both paths are stored in microseconds (ms ×
    // 1000).
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 250; ++i) {
            const auto t0 = Clock::now();
            ::send(pair[0], request, sizeof request, 0);
            ::recv(pair[0], request, sizeof request, MSG_WAITALL);
            floor.push_back(ms(Clock::now() - t0) * 1000);
        }
        for (int i = 0; i < 250; ++i) {
            const auto t0 = Clock::now();
            protocol.read(0x2C, 1);
            exchange.push_back(ms(Clock::now() - t0) * 1000);
        }
    }
    ::close(pair[0]);
    ::waitpid(child, nullptr, 0);
    link.close();
    *exchangeMedian = median(exchange);
    *floorMedian = median(floor);
    return true;
}

// main's check at 540 takes this figure as the transfer's wall time. A figure below the prescribed
// waits counts as a transfer that did not run.
double timeSend(uint32_t message) {
    const auto t0 = Clock::now();
    platform::WindowLink::send(msg::kServiceTitle, message);
    return ms(Clock::now() - t0);
}

// Takes the number after the VmRSS: label. For "VmRSS:   51200 kB" it returns 51200. It returns -1
// when the status file cannot be opened or has no such line.
long residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir runtime(QStringLiteral("/tmp/tx-bench-XXXXXX"));
    QTemporaryDir config(QStringLiteral("/tmp/tx-bench-XXXXXX"));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString userFile = config.path() + "/TX90R4/GamingMouse/Mouse.ini";
    QDir().mkpath(config.path() + "/TX90R4/GamingMouse");
    common::ProfileFile(userFile).WriteInt("Setting", "TrayEnabled", 0);

    QProcess mouse;
    // The virtual mouse keeps its memory in a file inside the temporary configuration folder.
    mouse.start(binDir() + "/tx90r4-vmouse", {"--memory", config.path() + "/vmouse.bin"});
    if (!mouse.waitForStarted()) {
        std::fprintf(stderr, "cannot start tx90r4-vmouse from %s\n", qPrintable(binDir()));
        return 1;
    }
    double exchange = 0, floor = 0;
    // Waits for the mouse's socket under the runtime folder. The exchange bench then runs before
    // the service is started.
    if (!waitFor([&] { return QFile::exists(runtime.path() + "/tx90r4/tx90r4-vmouse"); }) ||
        !benchExchange(&exchange, &floor)) {
        return 1;
    }

    // The window listens before the service starts, so the service's first read-back reaches it.
    // Startup succeeds only once a read-back has been counted and the service's own window can be
    // found.
    ConfigWindow configWindow;
    QProcess service;
    service.start(binDir() + "/calvane", {"--hid", "virtual"});
    if (!waitFor([&] { return configWindow.readBacks > 0; }) ||
        !platform::WindowLink::find(msg::kServiceTitle)) {
        std::fprintf(stderr, "the service did not read the virtual mouse back: %s\n",
                     service.readAllStandardError().constData());
        return 1;
    }

    std::vector<double> sendAll, keyTable;
    for (int i = 0; i < 7; ++i) {
        sendAll.push_back(timeSend(msg::kSendAll));
    }
    for (int i = 0; i < 3; ++i) {
        keyTable.push_back(timeSend(msg::kWriteKeyTable));
    }
    // Lets the service settle for a second, so the sample is of an idle process.
    std::this_thread::sleep_for(1s);
    const long rss = residentKiB(service.processId());

    service.terminate();
    mouse.terminate();
    service.waitForFinished(5000);
    mouse.waitForFinished(5000);

    constexpr double kSendAllWaits = 200;  // the bracket's two pauses
    // For the key table the prescribed waits total 2200 ms. The target at 551 is then 1.03 × 2200
    // = 2266 ms, and the send-all target at 546 is 1.05 × 200 = 210 ms.
    constexpr double kKeyTableWaits = 200 * 10 + 200;
    const double sendAllMedian = median(sendAll);
    const double keyTableMedian = median(keyTable);
    if (sendAllMedian < kSendAllWaits || keyTableMedian < kKeyTableWaits) {
        std::fprintf(stderr, "the service did not run the transfers\n");
        return 1;
    }
    std::printf("INFO service.sendall.prescribed %.0f ms\n", kSendAllWaits);
    std::printf("BENCH service.sendall.wall %.1f ms target <= %.1f\n", sendAllMedian,
                1.05 * kSendAllWaits);
    std::printf("BENCH service.sendall.ratio %.3f x target <= 1.05\n",
                sendAllMedian / kSendAllWaits);
    std::printf("INFO service.keytable.prescribed %.0f ms\n", kKeyTableWaits);
    std::printf("BENCH service.keytable.wall %.1f ms target <= %.1f\n", keyTableMedian,
                1.03 * kKeyTableWaits);
    std::printf("BENCH service.keytable.ratio %.3f x target <= 1.03\n",
                keyTableMedian / kKeyTableWaits);
    // Wake-up latency drifts between runs: the target follows this run's floor.
    std::printf("INFO service.socketpair.median %.1f us\n", floor);
    // The exchange target scales with this run's socket pair median. A 20 µs floor, for example,
    // allows up to 30 µs.
    std::printf("BENCH service.exchange.median %.1f us target <= %.1f\n", exchange, 1.5 * floor);
    std::printf("BENCH service.exchange.ratio %.2f x target <= 1.5\n", exchange / floor);
    std::printf("BENCH service.idle.rss %ld KiB target <= 65536\n", rss);
    return 0;
}
