// Debian's ratbagctl, started through tx90r4-ratbag, drives the service on a
// private session bus: what it sets lands in Mouse.ini and in the virtual
// mouse, and a change made through the settings model shows in it.
#include "EndToEndFixture.h"
#include "common/ButtonFunction.h"
#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "tools/vmouse/VirtualMouse.h"

#include <gtest/gtest.h>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

namespace tx::test {
namespace {

using common::MouseSettings;
using Memory = vmouse::VirtualMouse::Memory;

constexpr char kBusName[] = "org.freedesktop.ratbag1";
constexpr char kDevice[] = "/org/freedesktop/ratbag1/device/tx90r4";

class Ratbagctl : public EndToEnd {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("ratbagctl").isEmpty()) {
            GTEST_SKIP() << "ratbagctl is not installed (Debian package ratbagd; scripts/setup "
                            "installs it)";
        }
        mouse_ = startMouse();
        service_ = startService();
        ASSERT_TRUE(waitForReadBack());
        ASSERT_TRUE(pumpUntil([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(kBusName).value();
        })) << "the service does not serve the ratbag interface";
    }

    // ratbagctl ARGS through the launcher, which points it at the session bus.
    static ProgramResult ratbagctl(const QStringList& args) {
        return runProgram("tx90r4-ratbag", QStringList{"ratbagctl"} + args);
    }
    // The same on the mouse, as a user names it.
    static ProgramResult onMouse(const QStringList& args) {
        return ratbagctl(QStringList{"TX90R4"} + args);
    }
    // A client that stays on the bus, as Piper does: this test's own connection.
    static QDBusMessage dbus(const QString& object, const QString& interface, const QString& member,
                             const QList<QVariant>& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kBusName, object, interface, member);
        message.setArguments(args);
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(message, 5000);
        EXPECT_TRUE(pumpUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    static QDBusMessage setMapping(const QString& button, uint32_t type, uint32_t number) {
        QDBusArgument mapping;
        mapping.beginStructure();
        mapping << type << QDBusVariant(QVariant::fromValue(number));
        mapping.endStructure();
        return dbus(button, "org.freedesktop.DBus.Properties", "Set",
                    {"org.freedesktop.ratbag1.Button", "Mapping",
                     QVariant::fromValue(QDBusVariant(QVariant::fromValue(mapping)))});
    }
    static uint32_t commit() {
        return dbus(kDevice, "org.freedesktop.ratbag1.Device", "Commit")
            .arguments()
            .value(0)
            .toUInt();
    }
    // The settings as every program reads them: values the file lacks (or
    // holds out of range) read as the mouse's factory values.
    MouseSettings file() const {
        MouseSettings s{};
        s.setDefaults();
        s.load(userFile());
        s.validate();
        return s;
    }
    QByteArray fileBytes() const {
        QFile f(userFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<ProgramRunner> mouse_;
    std::unique_ptr<ProgramRunner> service_;
};

}  // namespace

// The properties announced as changed, as "interface/name".
class PropertiesLog : public QObject {
    Q_OBJECT
public:
    QStringList properties;
public slots:
    void changed(const QString& interface, const QVariantMap& values, const QStringList&) {
        for (const QString& name : values.keys()) {
            properties << interface + '/' + name;
        }
    }
};

namespace {

TEST_F(Ratbagctl, ListsTheMouseWithItsProfilesStagesButtonsAndLight) {
    const ProgramResult list = ratbagctl({"list"});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.contains("TX90R4 Gaming Mouse")) << list.out.toStdString();

    const ProgramResult info = onMouse({"info"});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    for (const char* line : {"Model: usb:04d9:f309:0", "Number of Buttons: 9", "Number of Leds: 1",
                             "Number of Profiles: 5", "Profile 4:"}) {
        EXPECT_TRUE(info.out.contains(line)) << line << "\n" << info.out.toStdString();
    }
    EXPECT_EQ(onMouse({"dpi", "get-all"}).out.simplified(),
              "250 500 750 1000 1250 1500 1750 2000 2500 3000 3500 4000");
    EXPECT_EQ(onMouse({"rate", "get-all"}).out.simplified(), "125 250 500 1000");
    // The factory functions of the first buttons, in the interface's words.
    const ProgramResult left = onMouse({"button", "0", "get"});
    EXPECT_TRUE(left.out.contains("'button 1'")) << left.out.toStdString();
    const ProgramResult dpiUp = onMouse({"button", "5", "get"});
    EXPECT_TRUE(dpiUp.out.contains("'resolution-up'")) << dpiUp.out.toStdString();
}

TEST_F(Ratbagctl, ChangesLandInTheFileAndInTheMouse) {
    // The profile blocks start at 64, 256, 432, 608 and 784: the current
    // stage at + 2, DPI stage i at + 4 + 6i (1, X, 0, Y, 0), button b at
    // + 66 + 4b. A lighting record (0x448 + 8 per mode bit) starts with its
    // flags and the colour's low, middle and high byte.
    const struct {
        QStringList args;
        std::function<bool(const MouseSettings&)> file;
        std::vector<MouseBytes> mouse;
    } sets[] = {
        {{"profile", "active", "set", "2"},
         [](const MouseSettings& s) { return s.profile == 2; },
         {{0x2C, "02"}}},
        {{"resolution", "active", "set", "3"},
         [](const MouseSettings& s) { return s.groups[2].dpi == 3; },
         {{432 + 2, "03"}}},
        // The active stage of the active profile, shared by all five.
        {{"dpi", "set", "1750"},
         [](const MouseSettings& s) { return s.dpiStages[3].level == 7; },
         {{64 + 22, "0107000700"},
          {256 + 22, "0107000700"},
          {432 + 22, "0107000700"},
          {608 + 22, "0107000700"},
          {784 + 22, "0107000700"}}},
        {{"rate", "set", "1000"},
         [](const MouseSettings& s) { return s.pollingRate == 1; },
         {{0x32, "010001000100"}, {0x38, "01000100"}}},
        {{"button", "3", "action", "set", "button", "2"},
         [](const MouseSettings& s) { return s.groups[2].buttons[3].code == 2; },
         {{432 + 66 + 12, "82000000"}}},
        {{"profile", "4", "button", "4", "action", "set", "special", "resolution-down"},
         [](const MouseSettings& s) { return s.groups[4].buttons[4].code == 13; },
         {{784 + 66 + 16, "89000000"}}},
        {{"button", "6", "action", "set", "macro", "KEY_B"},
         [](const MouseSettings& s) {
             return s.groups[2].buttons[6].code == 5 && s.groups[2].buttons[6].byte5() == 0x05;
         },
         {{432 + 66 + 24, "90000500"}}},
        // Mode 1 is mode bit 3; the flags mark each non-zero colour byte.
        {{"led", "0", "set", "mode", "on", "color", "00ff80"},
         [](const MouseSettings& s) {
             return s.ledStateOn == 1 && s.ledMode == 1 && s.ledColor == 0x80FF00;
         },
         {{0x446, "08"}, {0x460, "8600FF80"}}},
        // Off is mode bit 4, whatever the mode.
        {{"led", "0", "set", "mode", "off"},
         [](const MouseSettings& s) { return s.ledStateOn == 0; },
         {{0x446, "10"}, {0x468, "8600FF80"}}},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.args.join(' ').toStdString());
        const ProgramResult run = onMouse(set.args);
        ASSERT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(set.file(file()));
        // Sent after the commit's answer: wait for the mouse.
        EXPECT_TRUE(pumpUntil([&] { return differences(dump(), set.mouse).empty(); }))
            << differences(dump(), set.mouse);
    }
    // What was set reads back.
    EXPECT_EQ(onMouse({"profile", "active", "get"}).out.simplified(), "2");
    EXPECT_EQ(onMouse({"dpi", "get"}).out.simplified(), "1750dpi");
    EXPECT_EQ(onMouse({"rate", "get"}).out.simplified(), "1000");
}

TEST_F(Ratbagctl, RefusedChangesLeaveTheFileAndTheMouseAsTheyAre) {
    const QByteArray before = fileBytes();
    const Memory memoryBefore = dump();
    const struct {
        QStringList args;
        const char* reason;  // in ratbagctl's error output (it ends with status 0 anyway)
    } refusals[] = {
        {{"dpi", "set", "1600"}, "the mouse offers these DPI values"},
        {{"rate", "set", "2000"}, "125, 250, 500, 1000 times"},
        {{"profile", "1", "name", "set", "Work"}, "not supported"},
        // The model refuses at the commit: the profile keeps its left click.
        {{"button", "0", "action", "set", "button", "3"}, nullptr},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.args.join(' ').toStdString());
        const ProgramResult run = onMouse(refusal.args);
        if (refusal.reason) {
            EXPECT_TRUE(run.err.contains(refusal.reason)) << run.err.toStdString();
        }
    }
    EXPECT_EQ(fileBytes(), before) << "a refused change writes nothing";
    EXPECT_TRUE(dump() == memoryBefore);
    const ProgramResult left = onMouse({"button", "0", "get"});
    EXPECT_TRUE(left.out.contains("'button 1'")) << left.out.toStdString();
}

TEST_F(Ratbagctl, ChangesMadeThroughTheModelShowInTheNextReadAndAreSignalled) {
    // A client that stays, as Piper does, hears the changes.
    PropertiesLog log;
    ASSERT_TRUE(QDBusConnection::sessionBus().connect(
        kBusName, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged", &log,
        SLOT(changed(QString, QVariantMap, QStringList))));
    EXPECT_EQ(onMouse({"led", "0", "get"}).status, 0);

    // As the window saves a change.
    common::MouseConfig model(userFile());
    model.reload();
    ASSERT_FALSE(model.setLedOn(true).refused());
    ASSERT_FALSE(model.setLedMode(1).refused());
    ASSERT_FALSE(model.setLedColour(0x336699).refused());
    ASSERT_FALSE(model.setStageLevel(model.currentStage(), 12).refused());
    common::ButtonAssignment key = model.settings().groups[model.currentProfile()].buttons[8];
    key.code = common::kCodeKey;
    key.setByte5(0x04);  // A
    ASSERT_FALSE(model.assignButton(model.currentProfile(), 8, key).refused());

    EXPECT_TRUE(pumpUntil([&] {
        return log.properties.contains("org.freedesktop.ratbag1.Led/Color") &&
               log.properties.contains("org.freedesktop.ratbag1.Resolution/Resolution");
    })) << log.properties.join(' ').toStdString();
    const ProgramResult led = onMouse({"led", "0", "get"});
    EXPECT_TRUE(led.out.contains("color: 996633")) << led.out.toStdString();
    EXPECT_EQ(onMouse({"dpi", "get"}).out.simplified(), "4000dpi");
    // A single key reads as the macro of its press and release.
    const ProgramResult button = onMouse({"button", "8", "get"});
    EXPECT_TRUE(button.out.contains("macro")) << button.out.toStdString();
    EXPECT_TRUE(button.out.contains("A'")) << button.out.toStdString();
}

TEST_F(Ratbagctl, CommitsAreWholeChangesStayWithTheirClientAndTheMouseIsFollowed) {
    const QString p0 = QString(kDevice) + "/p0";
    const QString p1 = QString(kDevice) + "/p1";
    PropertiesLog log;
    ASSERT_TRUE(QDBusConnection::sessionBus().connect(
        kBusName, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged", &log,
        SLOT(changed(QString, QVariantMap, QStringList))));
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<bool(const MouseSettings&)> file;
        std::vector<MouseBytes> mouse;
    } steps[] = {
        // Piper's "Left Handed": two writes, one commit, judged as a whole.
        {"left handed",
         [&] {
             EXPECT_EQ(setMapping(p0 + "/b0", 1, 2).type(), QDBusMessage::ReplyMessage);
             EXPECT_EQ(setMapping(p0 + "/b1", 1, 1).type(), QDBusMessage::ReplyMessage);
             EXPECT_EQ(commit(), 0u);
         },
         [](const MouseSettings& s) {
             return s.groups[0].buttons[0].code == common::kCodeMenu &&
                    s.groups[0].buttons[1].code == common::kCodeClick;
         },
         {{64 + 66, "8200000081000000"}}},
        // A batch with one refused change keeps none of it.
        {"one refused change among others",
         [&] {
             EXPECT_EQ(setMapping(p1 + "/b4", 1, 3).type(), QDBusMessage::ReplyMessage);
             EXPECT_EQ(setMapping(p1 + "/b0", 1, 3).type(), QDBusMessage::ReplyMessage);
             EXPECT_EQ(commit(), uint32_t(-1000));
         },
         [](const MouseSettings& s) {
             return s.groups[1].buttons[4].code != common::kCodeMiddle &&
                    s.groups[1].buttons[0].code == common::kCodeClick;
         },
         {{256 + 66, "81000000"}}},
        // Not committed, and gone with the ratbagctl that made it.
        {"--nocommit leaves nothing for the next commit",
         [&] {
             EXPECT_EQ(ratbagctl({"--nocommit", "TX90R4", "dpi", "set", "2500"}).status, 0);
             EXPECT_NE(onMouse({"dpi", "get"}).out.simplified(), "2500dpi");
             EXPECT_EQ(onMouse({"rate", "set", "250"}).status, 0);
         },
         [](const MouseSettings& s) {
             return s.pollingRate == 4 && s.dpiStages[s.groups[s.profile].dpi].level != 9;
         },
         {{0x32, "040004000400"}}},
        // A stage chosen in profile 2 stays there when profile 5 becomes
        // current before the commit.
        {"a staged stage choice keeps its profile",
         [&] {
             EXPECT_EQ(dbus(p1 + "/r3", "org.freedesktop.ratbag1.Resolution", "SetActive")
                           .arguments()
                           .value(0)
                           .toUInt(),
                       0u);
             EXPECT_EQ(runProgram("tx90r4ctl", {"profile", "5"}).status, 0);
             EXPECT_TRUE(pumpUntil([&] { return file().profile == 4; }));
             const uint8_t profile5Stage = dump()[784 + 2];
             const int stageInFile = file().groups[4].dpi;
             EXPECT_EQ(commit(), 0u);
             EXPECT_EQ(file().groups[4].dpi, stageInFile);
             EXPECT_EQ(dump()[784 + 2], profile5Stage);
         },
         [](const MouseSettings& s) { return s.groups[1].dpi == 3 && s.profile == 4; },
         {{256 + 2, "03"}}},
        // The mouse has no tilt wheel: not offered, put back.
        {"wheel left is put back",
         [&] {
             EXPECT_EQ(
                 onMouse({"profile", "4", "button", "3", "action", "set", "special", "wheel-left"})
                     .status,
                 0);
             const ProgramResult button = onMouse({"profile", "4", "button", "3", "get"});
             EXPECT_FALSE(button.out.contains("wheel-left")) << button.out.toStdString();
         },
         [](const MouseSettings& s) {
             return s.groups[4].buttons[3].code != common::kCodeScrollLeft;
         },
         {}},
        // The mouse's own profile and DPI buttons, stored by the service as
        // the model stores them: the clients hear which profile and stage
        // are active now.
        {"the mouse's profile and stage are announced",
         [&] {
             log.properties.clear();
             common::MouseConfig model(userFile());
             model.reload();
             EXPECT_FALSE(model.selectProfile(2).refused());
             EXPECT_FALSE(model.selectStage(5).refused());
             EXPECT_TRUE(pumpUntil([&] {
                 return log.properties.contains("org.freedesktop.ratbag1.Profile/IsActive") &&
                        log.properties.contains("org.freedesktop.ratbag1.Resolution/IsActive");
             })) << log.properties.join(' ').toStdString();
         },
         [](const MouseSettings& s) { return s.profile == 2; },
         {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(step.file(file()));
        EXPECT_TRUE(pumpUntil([&] { return differences(dump(), step.mouse).empty(); }))
            << differences(dump(), step.mouse);
    }
}

}  // namespace
}  // namespace tx::test

#include "RatbagctlTest.moc"
