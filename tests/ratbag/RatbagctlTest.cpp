// Debian's ratbagctl, started through tx90r4-ratbag, drives the service on a
// private session bus: what it sets lands in Mouse.ini and in the virtual
// mouse, and a change made through the settings model shows in it.
#include "EndToEndFixture.h"
#include "common/ButtonFunction.h"
#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "tools/vmouse/VirtualMouse.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>

namespace tx::test {
namespace {

using common::MouseSettings;
using Memory = vmouse::VirtualMouse::Memory;

constexpr char kBusName[] = "org.freedesktop.ratbag1";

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
    MouseSettings file() const {
        MouseSettings s{};
        s.setDefaults();
        s.load(userFile());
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
        {{"rate", "set", "2000"}, "125, 250, 500 or 1000"},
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

}  // namespace
}  // namespace tx::test

#include "RatbagctlTest.moc"
