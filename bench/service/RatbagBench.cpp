// The ratbag bridge on a private bus daemon: one client stages 800 changes
// (DPI levels, colours, buttons, report rates, over and over, as a user
// dragging sliders in a configurator does) and commits them. The commit's
// answer must come within a frame: the service's loop is blocked while it
// runs, and the clients give up after 2 s.
#include "bench/BenchSupport.h"
#include "common/MouseSettings.h"
#include "service/ratbag/RatbagBridge.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using tx::bench::Clock;
using tx::bench::median;
using tx::bench::ms;
using tx::bench::waitFor;
using namespace tx;

namespace {

constexpr char kService[] = "org.freedesktop.ratbag1";
constexpr char kProfile0[] = "/org/freedesktop/ratbag1/device/tx90r4/p0";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr int kEdits = 800;

// Sends the call asynchronously with a 20 s D-Bus timeout and polls its completion through waitFor
// for up to 30 s. The bridge that answers it serves on the server connection of this same process,
// so only the client's side waits here.
QDBusMessage call(QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& member, const QList<QVariant>& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, member);
    message.setArguments(args);
    QDBusPendingCall pending = bus.asyncCall(message, 20000);
    waitFor([&] { return pending.isFinished(); }, std::chrono::seconds(30));
    return pending.reply();
}

// Wraps a value as a D-Bus variant, the type Properties.Set takes as its third argument. At 249 it
// is applied twice because the Resolution value is itself a variant: the uint travels inside a
// variant inside a variant.
QVariant variant(const QVariant& inner) {
    return QVariant::fromValue(QDBusVariant(inner));
}

// Marshals three uint32 values as one D-Bus structure. The LED colour at 254 uses it; for i = 5
// the values are (5, 0x40, 250).
QVariant triple(uint32_t a, uint32_t b, uint32_t c) {
    QDBusArgument argument;
    argument.beginStructure();
    argument << a << b << c;
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// A structure of the constant uint32 1 and a variant that holds the given number.
QVariant buttonMapping(uint32_t number) {
    QDBusArgument argument;
    argument.beginStructure();
    argument << uint32_t(1) << QDBusVariant(QVariant::fromValue(number));
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// One staged change of a kind chosen by i.
void stage(QDBusConnection& bus, int i) {
    static const uint32_t kDpis[] = {500, 1000, 1500, 2000, 3000, 4000};
    static const uint32_t kRates[] = {125, 250, 500, 1000};
    const QString p0 = QLatin1String(kProfile0);
    // i % 4 picks the kind, and the table indexes use i / 4. For i = 12 this gives case 0 with
    // path r0 (12 % 6) and kDpis[3] = 2000.
    switch (i % 4) {
        case 0:
            call(bus, p0 + QStringLiteral("/r%1").arg(i % 6), kProperties, "Set",
                 {"org.freedesktop.ratbag1.Resolution", "Resolution",
                  variant(variant(QVariant::fromValue(kDpis[(i / 4) % 6])))});
            break;
        case 1:
            call(bus, p0 + "/l0", kProperties, "Set",
                 {"org.freedesktop.ratbag1.Led", "Color",
                  variant(triple(uint32_t(i % 256), 0x40, uint32_t(255 - i % 256)))});
            break;
        case 2:
            // Targets buttons b2 to b4 and maps them to 3 to 5. For i = 2 that is b4 mapped to 5.
            call(bus, p0 + QStringLiteral("/b%1").arg(2 + i % 3), kProperties, "Set",
                 {"org.freedesktop.ratbag1.Button", "Mapping",
                  variant(buttonMapping(uint32_t(3 + i % 3)))});
            break;
        default:
            // For i = 3 this is kRates[0] = 125, and for i = 7 it is kRates[1] = 250.
            call(bus, p0, kProperties, "Set",
                 {"org.freedesktop.ratbag1.Profile", "ReportRate",
                  variant(QVariant::fromValue(kRates[(i / 4) % 4]))});
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Points the configuration home at the same temporary folder the settings file is written into
    // at 286.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // A bus daemon of our own.
    QProcess daemon;
    // With --print-address=1 the daemon writes its address as one line on stdout. waitForReadyRead
    // allows up to 5 s for that line, and readLine at 282 takes it.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(5000)) {
        std::fprintf(stderr, "no dbus-daemon\n");
        return 1;
    }
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    // Two named connections make every client call cross the daemon to reach the bridge. The same
    // names are used to disconnect at 326 and 327.
    QDBusConnection server = QDBusConnection::connectToBus(address, "server");
    QDBusConnection client = QDBusConnection::connectToBus(address, "client");

    const QString path = home.path() + "/TX90R4/GamingMouse/Mouse.ini";
    QDir().mkpath(home.path() + "/TX90R4/GamingMouse");
    // Writes the shipped defaults before the bridge is built, so the bridge starts from a complete
    // settings file.
    common::MouseSettings s{};
    s.setShippedDefaults();
    s.save(path, common::PendingChanges::Marker::Keep);
    int told = 0;
    auto bridge = std::make_unique<service::ratbag::RatbagBridge>(
        path, [&](const common::ServiceRequest&) { ++told; }, server);
    if (!bridge->serve()) {
        std::fprintf(stderr, "the bridge does not serve\n");
        return 1;
    }

    std::vector<double> commits, sets, floors;
    QFile source(path);
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    for (int round = 0; round < 5; ++round) {
        // Each round first times one replacement of a file with the same bytes. The median of
        // these times is the floor, and the commit target at 321 is that floor plus 16 ms.
        floors.push_back(
            tx::bench::timedFloorWrite(bytes, QFile::encodeName(home.path() + "/floor.ini")));
        const auto s0 = Clock::now();
        for (int i = 0; i < kEdits; ++i) {
            // Adding round shifts the mix, so each round stages different values. In round 1, i =
            // 0 stages an LED change.
            stage(client, i + round);
        }
        sets.push_back(ms(Clock::now() - s0) / kEdits);
        const auto t0 = Clock::now();
        const QDBusMessage reply = call(client, "/org/freedesktop/ratbag1/device/tx90r4",
                                        "org.freedesktop.ratbag1.Device", "Commit");
        commits.push_back(ms(Clock::now() - t0));
        // A commit counts as good only as a ReplyMessage whose first argument is 0. A failure is
        // printed, but its time stays in the figures.
        if (reply.type() != QDBusMessage::ReplyMessage ||
            reply.arguments().value(0).toUInt() != 0) {
            std::fprintf(stderr, "the commit failed: %s\n", qPrintable(reply.errorMessage()));
        }
    }
    const double floor = median(floors);
    std::printf("BENCH ratbag.commit800.wall %.1f ms target <= %.1f\n", median(commits),
                floor + 16.0);
    std::printf("INFO ratbag.commit800.floor %.1f ms one replacement of Mouse.ini\n", floor);
    std::printf("INFO ratbag.set.wall %.2f ms per staged change\n", median(sets));
    // The bridge is destroyed before the server connection it serves on is dropped. The daemon is
    // stopped last.
    bridge.reset();
    QDBusConnection::disconnectFromBus("server");
    QDBusConnection::disconnectFromBus("client");
    daemon.terminate();
    daemon.waitForFinished();
    return 0;
}
