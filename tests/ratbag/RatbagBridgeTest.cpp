// The bridge in this process on the test's private session bus, driven by
// client connections of the test's own: what a client writes waits for its
// commit and is its own, values outside the advertised lists get an error,
// values the interface names but the mouse cannot hold are put back, and a
// commit is all or nothing.
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/ButtonFunction.h"
#include "common/DpiStageInfo.h"
#include "common/MacroFile.h"
#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "service/ratbag/RatbagBridge.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tx::test {

// Counts the device's Resync signals and keeps the properties announced as
// changed ("name=text" of the last value).
class ResyncLog : public QObject {
    Q_OBJECT
public:
    // Resync signals received since creation. Each test compares it with the count taken before
    // its action.
    int count = 0;
    // Last announced value for each property name, across all objects, since the test last cleared
    // it.
    QMap<QString, QVariant> changed;
public slots:
    void resync() { ++count; }
    // Handles PropertiesChanged from any object path. The interface name and the invalidated names
    // are ignored.
    void properties(const QString&, const QVariantMap& values, const QStringList&) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            changed[it.key()] = it.value();
        }
    }
};

namespace {

using service::ratbag::RatbagBridge;

// Bus name and object paths served by the bridge: the device, and its first profile, whose
// children are addressed below as l0, r0, b0 and so on.
constexpr char kService[] = "org.freedesktop.ratbag1";
constexpr char kDevice[] = "/org/freedesktop/ratbag1/device/tx90r4";
constexpr char kProfile0[] = "/org/freedesktop/ratbag1/device/tx90r4/p0";

// Builds a D-Bus structure. Fields wrapped with variant() are written as variants and all others
// as uint, so structure({1u, variant(3u)}) marshals as (uv) and structure({0x10u, 0x20u, 0x30u})
// as (uuu).
QVariant structure(const std::vector<QVariant>& fields) {
    QDBusArgument argument;
    argument.beginStructure();
    for (const QVariant& field : fields) {
        if (field.metaType() == QMetaType::fromType<QDBusVariant>()) {
            argument << field.value<QDBusVariant>();
        } else {
            argument << field.toUInt();
        }
    }
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// An a(uu) of (type, value) events.
QVariant macro(const std::vector<std::pair<uint32_t, uint32_t>>& steps) {
    // The tests use step type 1 for a press, 2 for a release and 3 for a wait, as the expected
    // steps of the macro file test confirm.
    QDBusArgument argument;
    argument.beginArray(QMetaType::fromType<service::ratbag::MacroStep>());
    for (const auto& [type, value] : steps) {
        argument << service::ratbag::MacroStep{type, value};
    }
    argument.endArray();
    return QVariant::fromValue(argument);
}

// Properties.Set takes its value as a variant. setAs wraps every value once more with this, so
// Resolution, itself a variant, arrives doubly wrapped.
QVariant variant(const QVariant& inner) {
    return QVariant::fromValue(QDBusVariant(inner));
}

class RatbagBridgeTest : public ::testing::Test {
protected:
    // Each test gets a fresh settings file holding the shipped defaults, saved before the bridge
    // is built so the bridge starts from it. Every request the bridge hands on for the service is
    // collected in told_, where the tests inspect it.
    RatbagBridgeTest()
        : client_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client")) {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        common::MouseSettings s{};
        s.setShippedDefaults();
        s.save(path(), common::PendingChanges::Marker::Keep);
        bridge_ = std::make_unique<RatbagBridge>(
            path(), [this](const common::ServiceRequest& r) { told_.push_back(r); });
        EXPECT_TRUE(bridge_->serve());
    }
    // The bridge is destroyed before the named connections are dropped. Dropping them makes the
    // next test's connectToBus with the same names open new connections rather than reuse these.
    ~RatbagBridgeTest() override {
        bridge_.reset();
        QDBusConnection::disconnectFromBus("client");
        QDBusConnection::disconnectFromBus("other");
    }

    // Settings file inside the test's private config folder; the constructor creates its folder
    // and writes it.
    QString path() const { return folders_.configHome() + "/TX90R4/GamingMouse/Mouse.ini"; }
    QByteArray fileBytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads what a commit saved, on top of setDefaults, so the tests judge the stored values.
    common::MouseSettings file() const {
        common::MouseSettings s{};
        s.setDefaults();
        s.load(path());
        return s;
    }

    // A call through the bus, its answer waited for while this thread serves
    // the bridge.
    QDBusMessage call(const QString& object, const QString& interface, const QString& member,
                      const QList<QVariant>& args = {}) {
        return callAs(client_, object, interface, member, args);
    }
    // Calls asynchronously and pumps events until the answer comes, because the bridge answers in
    // this same thread. The 5000 ms call timeout bounds the wait.
    static QDBusMessage callAs(QDBusConnection& bus, const QString& object,
                               const QString& interface, const QString& member,
                               const QList<QVariant>& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, object, interface, member);
        message.setArguments(args);
        QDBusPendingCall pending = bus.asyncCall(message, 5000);
        EXPECT_TRUE(pumpUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    QDBusMessage set(const QString& object, const QString& interface, const QString& name,
                     const QVariant& value) {
        return setAs(client_, object, interface, name, value);
    }
    static QDBusMessage setAs(QDBusConnection& bus, const QString& object, const QString& interface,
                              const QString& name, const QVariant& value) {
        return callAs(bus, object, "org.freedesktop.DBus.Properties", "Set",
                      {interface, name, variant(value)});
    }
    QVariant get(const QString& object, const QString& interface, const QString& name) {
        return getAs(client_, object, interface, name);
    }
    static QVariant getAs(QDBusConnection& bus, const QString& object, const QString& interface,
                          const QString& name) {
        const QDBusMessage reply =
            callAs(bus, object, "org.freedesktop.DBus.Properties", "Get", {interface, name});
        // Takes the first argument of the Get reply, a variant, and unwraps it once. A property
        // whose value is itself a variant, such as Resolution, therefore comes back still wrapped.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    uint32_t commit() { return commitAs(client_); }
    // Device.Commit answers a uint: 0 when the stage was applied, and uint32_t(-1000) for the
    // refused batch below.
    static uint32_t commitAs(QDBusConnection& bus) {
        return callAs(bus, kDevice, "org.freedesktop.ratbag1.Device", "Commit")
            .arguments()
            .value(0)
            .toUInt();
    }
    // A button's mapping as (type, number); number 0 for a macro.
    std::pair<uint32_t, uint32_t> mappingOf(const QString& button) {
        // Mapping is a (uv) structure of the action type and a variant value. toUInt reads the
        // value as a number for clicks and special functions.
        const QDBusArgument mapping =
            get(button, "org.freedesktop.ratbag1.Button", "Mapping").value<QDBusArgument>();
        uint32_t type = 0;
        QDBusVariant value;
        mapping.beginStructure();
        mapping >> type >> value;
        mapping.endStructure();
        return {type, value.variant().toUInt()};
    }
    // Resync is listened to on the device only. PropertiesChanged is listened to on every path of
    // the service, since profiles, buttons and LEDs announce on their own objects.
    void listen(ResyncLog& log) {
        ASSERT_TRUE(client_.connect(kService, kDevice, "org.freedesktop.ratbag1.Device", "Resync",
                                    &log, SLOT(resync())));
        ASSERT_TRUE(client_.connect(kService, QString(), "org.freedesktop.DBus.Properties",
                                    "PropertiesChanged", &log,
                                    SLOT(properties(QString, QVariantMap, QStringList))));
    }

    // Declared before client_ and bridge_, so its folders exist by the time the constructor body
    // writes the settings file.
    TestFolders folders_;
    QDBusConnection client_;
    std::vector<common::ServiceRequest> told_;
    std::unique_ptr<RatbagBridge> bridge_;
};

TEST_F(RatbagBridgeTest, WritesWaitForTheCommitThenGoThroughTheModelToTheService) {
    // Raw bytes before any change, to show that staging alone leaves the file untouched.
    const QByteArray before = fileBytes();
    ASSERT_EQ(set(kProfile0, "org.freedesktop.ratbag1.Profile", "ReportRate", 1000u).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_EQ(set(kProfile0 + QString("/l0"), "org.freedesktop.ratbag1.Led", "Color",
                  structure({0x10u, 0x20u, 0x30u}))
                  .type(),
              QDBusMessage::ReplyMessage);
    // Shown to the clients, not yet saved or sent.
    EXPECT_EQ(
        get(QString(kDevice) + "/p4", "org.freedesktop.ratbag1.Profile", "ReportRate").toUInt(),
        1000u)
        << "one rate for every profile";
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(told_.empty());

    // A key: the macro of its press and release.
    ASSERT_EQ(set(kProfile0 + QString("/b4"), "org.freedesktop.ratbag1.Button", "Mapping",
                  structure({4u, variant(macro({{1, KEY_F5}, {2, KEY_F5}}))}))
                  .type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(fileBytes(), before);

    // The commit applies the whole stage. A rate of 1000 is stored as 1, and the colour bytes
    // 0x10, 0x20 and 0x30 are packed with the first in the low byte, giving 0x302010.
    EXPECT_EQ(commit(), 0u);
    const common::MouseSettings s = file();
    EXPECT_EQ(s.pollingRate, 1);
    EXPECT_EQ(s.ledColor, 0x302010);
    // A macro of one key's press and release is stored as a plain key assignment, not as a macro.
    EXPECT_EQ(s.groups[0].buttons[4].code, common::kCodeKey);
    EXPECT_EQ(s.groups[0].buttons[4].byte5(), 0x3E) << "F5";
    // The report rate last: the mouse reconnects at its new rate.
    ASSERT_EQ(told_.size(), 3u);
    EXPECT_EQ(told_[0], (common::ServiceRequest{msg::kWriteButton, 0, 4, false}));
    EXPECT_EQ(told_[1].message, msg::kWriteLighting);
    EXPECT_EQ(told_[2].message, msg::kWriteReportRate);
    // A successful commit clears the stage, so nothing is left pending.
    EXPECT_FALSE(bridge_->hasPendingChanges());
}

TEST_F(RatbagBridgeTest, OddAndHostileMessagesGetAnErrorAndChangeNothing) {
    const QString led = kProfile0 + QString("/l0");
    const QString r0 = kProfile0 + QString("/r0");
    const QString b2 = kProfile0 + QString("/b2");
    // Each case names one Set and the D-Bus error name it must get. None of them may stage
    // anything, which the checks after the loop confirm.
    const struct {
        const char* what;
        QString object;
        QString interface;
        QString name;
        QVariant value;
        const char* error;
    } cases[] = {
        {"rate as text", kProfile0, "org.freedesktop.ratbag1.Profile", "ReportRate",
         QString("1000"), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"rate the mouse lacks", kProfile0, "org.freedesktop.ratbag1.Profile", "ReportRate", 333u,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"DPI between levels", r0, "org.freedesktop.ratbag1.Resolution", "Resolution",
         variant(800u), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"DPI pair that differs", r0, "org.freedesktop.ratbag1.Resolution", "Resolution",
         variant(structure({1000u, 2000u})), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"DPI as text", r0, "org.freedesktop.ratbag1.Resolution", "Resolution",
         variant(QString("1000")), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"mapping as a number", b2, "org.freedesktop.ratbag1.Button", "Mapping", 1u,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"mapping to button 0", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({1u, variant(0u)}), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"action type the interface lacks", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({3u, variant(1u)}), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"special function the interface lacks", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({2u, variant((1u << 30) + 40)}), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"macro as a number", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({4u, variant(30u)}), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"mapping with a text value", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({1u, variant(QString("x"))}), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"brightness past 255", led, "org.freedesktop.ratbag1.Led", "Brightness", 300u,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"duration past 10 s", led, "org.freedesktop.ratbag1.Led", "EffectDuration", 20000u,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"profile name (no such capability)", kProfile0, "org.freedesktop.ratbag1.Profile", "Name",
         QString("Work"), "org.freedesktop.DBus.Error.NotSupported"},
        {"colour of two values", led, "org.freedesktop.ratbag1.Led", "Color", structure({1u, 2u}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"colour past 255", led, "org.freedesktop.ratbag1.Led", "Color", structure({300u, 0u, 0u}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"LED mode the interface lacks", led, "org.freedesktop.ratbag1.Led", "Mode", 7u,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"read-only property", r0, "org.freedesktop.ratbag1.Resolution", "Index", 3u,
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"unknown property", r0, "org.freedesktop.ratbag1.Resolution", "Colour", 3u,
         "org.freedesktop.DBus.Error.UnknownProperty"},
        {"another interface's property", r0, "org.freedesktop.ratbag1.Led", "Mode", 0u,
         "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    const QByteArray before = fileBytes();
    for (const auto& c : cases) {
        // Labels any failure with the case's text, since every case runs through the same two
        // checks.
        SCOPED_TRACE(c.what);
        const QDBusMessage reply = set(c.object, c.interface, c.name, c.value);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), c.error) << reply.errorMessage().toStdString();
    }
    // Objects and members the tree does not have.
    for (const char* object :
         {"/org/freedesktop/ratbag1/device/tx90r4/p7",
          "/org/freedesktop/ratbag1/device/tx90r4/p0/r9", "/org/freedesktop/ratbag1/other"}) {
        // Paths the tree lacks: profile p7, resolution r9 of p0, and an object beside the device.
        // GetAll on each must fail.
        EXPECT_EQ(call(object, "org.freedesktop.DBus.Properties", "GetAll",
                       {QString("org.freedesktop.ratbag1.Profile")})
                      .type(),
                  QDBusMessage::ErrorMessage)
            << object;
    }
    EXPECT_EQ(call(kDevice, "org.freedesktop.ratbag1.Device", "Explode").type(),
              QDBusMessage::ErrorMessage);
    // A Set given one string instead of interface, name and value is malformed and must be
    // refused.
    EXPECT_EQ(call(kDevice, "org.freedesktop.DBus.Properties", "Set", {QString("x")}).type(),
              QDBusMessage::ErrorMessage);

    // After all the refusals nothing is staged. The commit finds nothing to apply and answers 0,
    // and the file and told_ stay as they were.
    EXPECT_FALSE(bridge_->hasPendingChanges());
    EXPECT_EQ(commit(), 0u);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(told_.empty());
}

TEST_F(RatbagBridgeTest, ValuesTheMouseCannotHoldAreTakenThenPutBackWithAResync) {
    // What a configurator offers from the interface's own lists: an error
    // would end it, so the value is taken and the shown one goes back.
    ResyncLog log;
    listen(log);
    const QString b2 = kProfile0 + QString("/b2");
    // Special functions are offset by 1 << 30 in the Mapping value, as in the refused case with 40
    // above.
    const uint32_t kSpecial = 1u << 30;
    const struct {
        const char* what;
        QString object;
        QString interface;
        QString name;
        QVariant value;
    } cases[] = {
        {"button 7 click", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({1u, variant(7u)})},
        {"wheel left", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({2u, variant(kSpecial + 2)})},
        {"wheel right", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({2u, variant(kSpecial + 3)})},
        {"ratchet mode", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({2u, variant(kSpecial + 6)})},
        {"resolution switch (needs a level)", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({2u, variant(kSpecial + 11)})},
        {"battery level", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({2u, variant(kSpecial + 18)})},
        {"macro of one press", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({4u, variant(macro({{1, KEY_A}}))})},
        {"macro of a key and a wait", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({4u, variant(macro({{1, KEY_A}, {3, 50}, {2, KEY_A}}))})},
        {"profile deleted", kProfile0, "org.freedesktop.ratbag1.Profile", "Enabled", false},
    };
    const QByteArray before = fileBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the announced values and remembering the count lets each case wait for exactly
        // one more Resync plus a fresh announcement of its own property.
        log.changed.clear();
        const int resyncs = log.count;
        const QDBusMessage reply = set(c.object, c.interface, c.name, c.value);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // After a success reply the bridge must signal Resync and announce the property again, so
        // the client shows the kept value instead of the one it wrote.
        EXPECT_TRUE(
            pumpUntil([&] { return log.count == resyncs + 1 && log.changed.contains(c.name); }));
        // The taken value is not staged, so a later commit cannot apply it.
        EXPECT_FALSE(bridge_->hasPendingChanges());
    }
    // After all the b2 cases, b2 still maps as a click of button 3.
    EXPECT_EQ(mappingOf(b2), std::make_pair(1u, 3u)) << "still the middle click";
    EXPECT_TRUE(get(kProfile0, "org.freedesktop.ratbag1.Profile", "Enabled").toBool());
    EXPECT_EQ(commit(), 0u);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(told_.empty());
}

TEST_F(RatbagBridgeTest, ACommitIsJudgedOnItsEndStateAndAppliesAllOrNothing) {
    ResyncLog log;
    listen(log);
    const QString b0 = kProfile0 + QString("/b0"), b1 = kProfile0 + QString("/b1");
    const QString p1 = QString(kDevice) + "/p1";
    // Each batch lists its Sets, the commit result it must give and a check of the saved file.
    const struct {
        const char* what;
        std::vector<std::tuple<QString, QString, QString, QVariant>> sets;
        uint32_t result;
        std::function<bool(const common::MouseSettings&)> file;
    } batches[] = {
        // Piper's "Left Handed": left takes the right click first.
        {"left handed",
         {{b0, "org.freedesktop.ratbag1.Button", "Mapping", structure({1u, variant(2u)})},
          {b1, "org.freedesktop.ratbag1.Button", "Mapping", structure({1u, variant(1u)})}},
         0u,
         [](const common::MouseSettings& s) {
             // Button 0 taking click 2 is stored as kCodeMenu, and button 1 taking click 1 as
             // kCodeClick. Only the end state is judged, so the moment after the first Set, with
             // no left click anywhere, is no reason to refuse.
             return s.groups[0].buttons[0].code == common::kCodeMenu &&
                    s.groups[0].buttons[1].code == common::kCodeClick;
         }},
        // One change leaves profile 2 without a left click: none is kept.
        {"one refused among others",
         {{kProfile0, "org.freedesktop.ratbag1.Profile", "ReportRate", 250u},
          {p1 + "/b0", "org.freedesktop.ratbag1.Button", "Mapping", structure({1u, variant(3u)})},
          {p1 + "/l0", "org.freedesktop.ratbag1.Led", "Color", structure({1u, 2u, 3u})}},
         uint32_t(-1000),
         [](const common::MouseSettings& s) {
             // None of the three changes is kept. The rate is not 4, which 250 would give as 1000
             // divided by the rate; profile 1's button 0 is still a click; and the colour is not
             // 0x030201.
             return s.pollingRate != 4 && s.groups[1].buttons[0].code == common::kCodeClick &&
                    s.ledColor != 0x030201;
         }},
    };
    for (const auto& batch : batches) {
        SCOPED_TRACE(batch.what);
        const QByteArray before = fileBytes();
        // Cleared per batch, so each batch checks only its own requests.
        told_.clear();
        const int resyncs = log.count;
        for (const auto& [object, interface, name, value] : batch.sets) {
            ASSERT_EQ(set(object, interface, name, value).type(), QDBusMessage::ReplyMessage);
        }
        EXPECT_EQ(commit(), batch.result);
        EXPECT_TRUE(batch.file(file()));
        EXPECT_FALSE(bridge_->hasPendingChanges());
        if (batch.result == 0) {
            // Saved once, each button sent once.
            EXPECT_EQ(told_,
                      (std::vector<common::ServiceRequest>{{msg::kWriteButton, 0, 0, false},
                                                           {msg::kWriteButton, 0, 1, false}}));
        } else {
            EXPECT_EQ(fileBytes(), before);
            EXPECT_TRUE(told_.empty());
            // A refused commit ends with exactly one Resync, so clients reload the settings
            // unchanged.
            EXPECT_TRUE(pumpUntil([&] { return log.count == resyncs + 1; }));
            // The client is shown the settings as they are.
            EXPECT_EQ(mappingOf(p1 + "/b0"), std::make_pair(1u, 1u));
            // 500, the rate from before the batch, still shows after the refused 250.
            EXPECT_EQ(get(kProfile0, "org.freedesktop.ratbag1.Profile", "ReportRate").toUInt(),
                      500u);
        }
    }
}

TEST_F(RatbagBridgeTest, StagedChangesBelongToTheirClientAndGoWithIt) {
    const QString r0 = kProfile0 + QString("/r0");
    const QString b0 = kProfile0 + QString("/b0");
    // The DPI is a variant in the property's variant.
    const auto dpi = [&](QDBusConnection& bus) {
        return getAs(bus, r0, "org.freedesktop.ratbag1.Resolution", "Resolution")
            .value<QDBusVariant>()
            .variant()
            .toUInt();
    };
    // The file's DPI as every client sees it before any change. 2500 must differ from it, or the
    // checks below would prove nothing.
    const uint32_t fileDpi = dpi(client_);
    ASSERT_NE(fileDpi, 2500u);
    {
        // A second connection named "other" acts as a separate client with its own stage.
        QDBusConnection leaver =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
        ASSERT_EQ(
            setAs(leaver, r0, "org.freedesktop.ratbag1.Resolution", "Resolution", variant(2500u))
                .type(),
            QDBusMessage::ReplyMessage);
        EXPECT_EQ(dpi(leaver), 2500u) << "the client sees its own change";
        EXPECT_EQ(dpi(client_), fileDpi) << "no other client does";

        // A refused change of one client fails only that client's commit.
        ASSERT_EQ(setAs(leaver, b0, "org.freedesktop.ratbag1.Button", "Mapping",
                        structure({1u, variant(3u)}))
                      .type(),
                  QDBusMessage::ReplyMessage);
        // The button change, refused at commit, belongs to leaver. So the client's rate change
        // still commits with 0.
        ASSERT_EQ(set(kProfile0, "org.freedesktop.ratbag1.Profile", "ReportRate", 125u).type(),
                  QDBusMessage::ReplyMessage);
        EXPECT_EQ(commit(), 0u);
        // 8 follows the same rule as 1000 stored as 1: 1000 divided by 125.
        EXPECT_EQ(file().pollingRate, 8) << "125 reports a second";
        // dpiOfLevel turns stage 0's stored level back into DPI for comparison with the value the
        // bus showed.
        EXPECT_EQ(uint32_t(common::dpiOfLevel(file().dpiStages[0].level)), fileDpi)
            << "another client's commit saves only its own changes";
        EXPECT_EQ(dpi(leaver), 2500u);
        EXPECT_EQ(
            getAs(leaver, kProfile0, "org.freedesktop.ratbag1.Profile", "ReportRate").toUInt(),
            125u)
            << "the committed rate shows under the client's own changes";
        // leaver's DPI and button changes are still pending after the other client's commit.
        EXPECT_TRUE(bridge_->hasPendingChanges());
    }
    // The client leaves without committing: its changes go with it.
    QDBusConnection::disconnectFromBus("other");
    // The bridge learns of the disconnect only through the bus, so the test pumps until the stage
    // is dropped.
    EXPECT_TRUE(pumpUntil([&] { return !bridge_->hasPendingChanges(); }));
    EXPECT_EQ(commit(), 0u);
    EXPECT_EQ(uint32_t(common::dpiOfLevel(file().dpiStages[0].level)), fileDpi);
}

TEST_F(RatbagBridgeTest, AStagedStageChoiceStaysWithItsProfile) {
    const QString p2 = QString(kDevice) + "/p2";
    // A separate MouseConfig on the same file plays the other program. reload reads the file the
    // fixture saved.
    common::MouseConfig model(path());
    model.reload();
    // Stage choice of profile index 4, which the client's staged choices must leave alone.
    const int profile4Stage = model.settings().groups[4].dpi;
    ASSERT_EQ(
        call(p2, "org.freedesktop.ratbag1.Profile", "SetActive").arguments().value(0).toUInt(), 0u);
    ASSERT_EQ(call(p2 + "/r3", "org.freedesktop.ratbag1.Resolution", "SetActive")
                  .arguments()
                  .value(0)
                  .toUInt(),
              0u);
    // Meanwhile another program makes profile 5 current.
    ASSERT_FALSE(model.selectProfile(4).refused());
    // Tells the bridge that the file changed under it.
    bridge_->settingsChanged();
    // The client's staged choice still shows as active on top of the new file.
    EXPECT_TRUE(get(p2 + "/r3", "org.freedesktop.ratbag1.Resolution", "IsActive").toBool());
    EXPECT_EQ(commit(), 0u);
    const common::MouseSettings s = file();
    // The commit applies the staged profile and stage over the other program's choice. Profile
    // index 4 keeps its own stage, and the current stage becomes 3.
    EXPECT_EQ(s.profile, 2) << "the client's own choice of profile";
    EXPECT_EQ(s.groups[2].dpi, 3);
    EXPECT_EQ(s.groups[4].dpi, profile4Stage);
    EXPECT_EQ(s.dpi, 3);
}

TEST_F(RatbagBridgeTest, ALightingEffectTheInterfaceCannotNameSurvivesOtherLightingChanges) {
    common::MouseConfig model(path());
    model.reload();
    ASSERT_FALSE(model.setLedOn(true).refused());
    ASSERT_FALSE(model.setLedMode(5).refused());  // reactive: reads as "on"
    bridge_->settingsChanged();
    const QString led = kProfile0 + QString("/l0");
    ASSERT_EQ(get(led, "org.freedesktop.ratbag1.Led", "Mode").toUInt(), 1u);
    // A configurator's lighting dialog writes every value back.
    for (const auto& [name, value] :
         std::vector<std::pair<QString, QVariant>>{{"Mode", 1u},
                                                   {"Color", structure({0u, 128u, 255u})},
                                                   {"Brightness", 153u},
                                                   {"EffectDuration", 4000u}}) {
        // Writing back Mode 1, the same value that was shown, must not replace the effect the
        // interface cannot name.
        ASSERT_EQ(set(led, "org.freedesktop.ratbag1.Led", name, value).type(),
                  QDBusMessage::ReplyMessage);
    }
    EXPECT_EQ(commit(), 0u);
    // The unnamed effect 5 survives the round of writes, with its level entry stored as 4.
    EXPECT_EQ(file().ledMode, 5);
    EXPECT_EQ(file().ledModes[0].level, 4);
    // Chosen on purpose, a named mode still replaces it.
    ASSERT_EQ(set(led, "org.freedesktop.ratbag1.Led", "Mode", 3u).type(),
              QDBusMessage::ReplyMessage);
    // A Mode written with a different value, here 3, does replace the effect and is stored as 2.
    EXPECT_EQ(commit(), 0u);
    EXPECT_EQ(file().ledMode, 2) << "breathing";
}

TEST_F(RatbagBridgeTest, AChangeOfTheFileIsAnnouncedIncludingWhatIsActive) {
    ResyncLog log;
    listen(log);
    common::MouseConfig model(path());
    model.reload();
    // As the service stores the mouse's own profile and DPI buttons.
    ASSERT_FALSE(model.selectProfile(3).refused());
    ASSERT_FALSE(model.selectStage(4).refused());
    bridge_->settingsChanged();
    // The bridge must announce changes of IsActive and IsDefault. On failure the message lists the
    // names it did announce.
    EXPECT_TRUE(pumpUntil([&] {
        return log.changed.contains("IsActive") && log.changed.contains("IsDefault");
    })) << log.changed.keys().join(' ').toStdString();
    EXPECT_TRUE(
        get(QString(kDevice) + "/p3", "org.freedesktop.ratbag1.Profile", "IsActive").toBool());
    EXPECT_FALSE(get(kProfile0, "org.freedesktop.ratbag1.Profile", "IsActive").toBool());
    EXPECT_TRUE(get(QString(kDevice) + "/p3/r4", "org.freedesktop.ratbag1.Resolution", "IsActive")
                    .toBool());
    // An outside change of the file is announced through PropertiesChanged alone, with no Resync.
    EXPECT_EQ(log.count, 0);
}

TEST_F(RatbagBridgeTest, AMacroFileShowsAsItsKeyEventsAndWaits) {
    // A macro the window recorded: Ctrl down, C, a wait, Ctrl up.
    const QString folder = common::MacroFile::folder();
    QDir().mkpath(folder);
    common::MacroBlock block{};
    // Events hold key codes with a down flag, and delays. The bridge must turn them into steps of
    // press 1, release 2 and wait 3 with Linux key codes, as the expected list below shows.
    block.events[0] = common::MacroEvent::key(0xE0, true);
    block.events[1] = common::MacroEvent::key(0x06, true);
    block.events[2] = common::MacroEvent::key(0x06, false);
    block.events[3] = common::MacroEvent::delay(250);
    block.events[4] = common::MacroEvent::key(0xE0, false);
    ASSERT_TRUE(common::MacroFile::write(common::MacroFile::path(folder, "copy"), 5, 1, block));
    common::MouseConfig model(path());
    model.reload();
    common::ButtonAssignment record = model.settings().groups[0].buttons[2];
    record.code = common::kCodeMacro;
    // The button record refers to the macro by the name "copy", under which the file was written
    // in the macro folder.
    record.setMacro("copy");
    ASSERT_FALSE(model.assignButton(0, 2, record).refused());
    bridge_->settingsChanged();

    const QDBusArgument mapping =
        get(kProfile0 + QString("/b2"), "org.freedesktop.ratbag1.Button", "Mapping")
            .value<QDBusArgument>();
    uint32_t type = 0;
    QDBusVariant value;
    mapping.beginStructure();
    mapping >> type >> value;
    mapping.endStructure();
    EXPECT_EQ(type, 4u);
    const QDBusArgument events = value.variant().value<QDBusArgument>();
    // The value inside the Mapping variant must be an array of (uu) pairs.
    ASSERT_EQ(events.currentSignature(), "a(uu)");
    std::vector<std::pair<uint32_t, uint32_t>> steps;
    events.beginArray();
    while (!events.atEnd()) {
        uint32_t kind = 0, number = 0;
        events.beginStructure();
        events >> kind >> number;
        events.endStructure();
        steps.emplace_back(kind, number);
    }
    events.endArray();
    // Steps keep the recorded order, so the 250 wait stays between the C release and the Ctrl
    // release.
    EXPECT_EQ(steps, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {1, KEY_LEFTCTRL}, {1, KEY_C}, {2, KEY_C}, {3, 250}, {2, KEY_LEFTCTRL}}));
}

}  // namespace
}  // namespace tx::test

#include "RatbagBridgeTest.moc"
