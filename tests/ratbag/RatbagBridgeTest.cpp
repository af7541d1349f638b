// The bridge in this process on the test's private session bus, driven by a
// client connection of its own: what a client writes waits for the commit,
// odd and hostile messages get an error and change nothing, and a refused
// commit keeps the file and tells the clients to read again.
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/ButtonFunction.h"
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

// Counts the device's Resync signals.
class ResyncLog : public QObject {
    Q_OBJECT
public:
    int count = 0;
public slots:
    void resync() { ++count; }
};

namespace {

using service::ratbag::RatbagBridge;

constexpr char kService[] = "org.freedesktop.ratbag1";
constexpr char kDevice[] = "/org/freedesktop/ratbag1/device/tx90r4";
constexpr char kProfile0[] = "/org/freedesktop/ratbag1/device/tx90r4/p0";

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
    QDBusArgument argument;
    argument.beginArray(QMetaType::fromType<service::ratbag::MacroStep>());
    for (const auto& [type, value] : steps) {
        argument << service::ratbag::MacroStep{type, value};
    }
    argument.endArray();
    return QVariant::fromValue(argument);
}

QVariant variant(const QVariant& inner) {
    return QVariant::fromValue(QDBusVariant(inner));
}

class RatbagBridgeTest : public ::testing::Test {
protected:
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
    ~RatbagBridgeTest() override {
        bridge_.reset();
        QDBusConnection::disconnectFromBus("client");
    }

    QString path() const { return folders_.configHome() + "/TX90R4/GamingMouse/Mouse.ini"; }
    QByteArray fileBytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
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
        QDBusMessage message = QDBusMessage::createMethodCall(kService, object, interface, member);
        message.setArguments(args);
        QDBusPendingCall pending = client_.asyncCall(message, 5000);
        EXPECT_TRUE(pumpUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    QDBusMessage set(const QString& object, const QString& interface, const QString& name,
                     const QVariant& value) {
        return call(object, "org.freedesktop.DBus.Properties", "Set",
                    {interface, name, variant(value)});
    }
    QVariant get(const QString& object, const QString& interface, const QString& name) {
        const QDBusMessage reply =
            call(object, "org.freedesktop.DBus.Properties", "Get", {interface, name});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    uint32_t commit() {
        return call(kDevice, "org.freedesktop.ratbag1.Device", "Commit")
            .arguments()
            .value(0)
            .toUInt();
    }

    TestFolders folders_;
    QDBusConnection client_;
    std::vector<common::ServiceRequest> told_;
    std::unique_ptr<RatbagBridge> bridge_;
};

TEST_F(RatbagBridgeTest, WritesWaitForTheCommitThenGoThroughTheModelToTheService) {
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

    EXPECT_EQ(commit(), 0u);
    const common::MouseSettings s = file();
    EXPECT_EQ(s.pollingRate, 1);
    EXPECT_EQ(s.ledColor, 0x302010);
    EXPECT_EQ(s.groups[0].buttons[4].code, common::kCodeKey);
    EXPECT_EQ(s.groups[0].buttons[4].byte5(), 0x3E) << "F5";
    ASSERT_EQ(told_.size(), 3u);
    EXPECT_EQ(told_[0].message, msg::kWriteReportRate);
    EXPECT_EQ(told_[1].message, msg::kWriteLighting);
    EXPECT_EQ(told_[2].message, msg::kWriteButton);
    EXPECT_FALSE(bridge_->hasPendingChanges());
}

TEST_F(RatbagBridgeTest, OddAndHostileMessagesGetAnErrorAndChangeNothing) {
    const QString led = kProfile0 + QString("/l0");
    const QString r0 = kProfile0 + QString("/r0");
    const QString b2 = kProfile0 + QString("/b2");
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
        {"mapping to button 9", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({1u, variant(9u)}), "org.freedesktop.DBus.Error.NotSupported"},
        {"macro of one press", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({4u, variant(macro({{1, KEY_A}}))}), "org.freedesktop.DBus.Error.NotSupported"},
        {"macro of a key and a wait", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({4u, variant(macro({{1, KEY_A}, {3, 50}, {2, KEY_A}}))}),
         "org.freedesktop.DBus.Error.NotSupported"},
        {"macro as a number", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({4u, variant(30u)}), "org.freedesktop.DBus.Error.NotSupported"},
        {"mapping with a text value", b2, "org.freedesktop.ratbag1.Button", "Mapping",
         structure({1u, variant(QString("x"))}), "org.freedesktop.DBus.Error.NotSupported"},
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
        {"disabling a profile", kProfile0, "org.freedesktop.ratbag1.Profile", "Enabled", false,
         "org.freedesktop.DBus.Error.NotSupported"},
    };
    const QByteArray before = fileBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QDBusMessage reply = set(c.object, c.interface, c.name, c.value);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), c.error) << reply.errorMessage().toStdString();
    }
    // Objects and members the tree does not have.
    for (const char* object :
         {"/org/freedesktop/ratbag1/device/tx90r4/p7",
          "/org/freedesktop/ratbag1/device/tx90r4/p0/r9", "/org/freedesktop/ratbag1/other"}) {
        EXPECT_EQ(call(object, "org.freedesktop.DBus.Properties", "GetAll",
                       {QString("org.freedesktop.ratbag1.Profile")})
                      .type(),
                  QDBusMessage::ErrorMessage)
            << object;
    }
    EXPECT_EQ(call(kDevice, "org.freedesktop.ratbag1.Device", "Explode").type(),
              QDBusMessage::ErrorMessage);
    EXPECT_EQ(call(kDevice, "org.freedesktop.DBus.Properties", "Set", {QString("x")}).type(),
              QDBusMessage::ErrorMessage);

    EXPECT_FALSE(bridge_->hasPendingChanges());
    EXPECT_EQ(commit(), 0u);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(told_.empty());
}

TEST_F(RatbagBridgeTest, RefusedCommitKeepsTheFileAndTellsTheClientsToReadAgain) {
    ResyncLog log;
    ASSERT_TRUE(client_.connect(kService, kDevice, "org.freedesktop.ratbag1.Device", "Resync", &log,
                                SLOT(resync())));
    const QString b0 = kProfile0 + QString("/b0");
    // The only left click of the profile made a middle click: the model says no.
    ASSERT_EQ(
        set(b0, "org.freedesktop.ratbag1.Button", "Mapping", structure({1u, variant(3u)})).type(),
        QDBusMessage::ReplyMessage);
    const QByteArray before = fileBytes();
    EXPECT_EQ(commit(), uint32_t(-1000));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(told_.empty());
    EXPECT_TRUE(pumpUntil([&] { return log.count == 1; }));
    // The clients read the button as the file holds it.
    const QDBusArgument mapping =
        get(b0, "org.freedesktop.ratbag1.Button", "Mapping").value<QDBusArgument>();
    uint32_t type = 0;
    QDBusVariant value;
    mapping.beginStructure();
    mapping >> type >> value;
    mapping.endStructure();
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(value.variant().toUInt(), 1u);
}

TEST_F(RatbagBridgeTest, AMacroFileShowsAsItsKeyEventsAndWaits) {
    // A macro the window recorded: Ctrl down, C, a wait, Ctrl up.
    const QString folder = common::MacroFile::folder();
    QDir().mkpath(folder);
    common::MacroBlock block{};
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
    EXPECT_EQ(steps, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {1, KEY_LEFTCTRL}, {1, KEY_C}, {2, KEY_C}, {3, 250}, {2, KEY_LEFTCTRL}}));
}

}  // namespace
}  // namespace tx::test

#include "RatbagBridgeTest.moc"
