// The settings model every front end edits through: what each action checks,
// writes and asks of the service, and that a change another program saved
// meanwhile survives it.
#include "common/ButtonFunction.h"
#include "common/FolderLock.h"
#include "common/MacroSlots.h"
#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QFile>
#include <functional>
#include <memory>

using namespace tx;
using common::MouseConfig;
using common::MouseSettings;
using common::ServiceRequest;
using Refusal = MouseConfig::Refusal;

namespace {

// Each SetUp writes the shipped defaults to a scratch Mouse.ini and builds a fresh MouseConfig on
// it. Tests that call SetUp again in a loop therefore start each case from the same file.
class MouseConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto shipped = std::make_unique<MouseSettings>();
        shipped->setShippedDefaults();
        ASSERT_TRUE(shipped->save(path(), common::PendingChanges::Marker::Keep));
        config = std::make_unique<MouseConfig>(path());
        // reload loads the file into the model before the first action.
        config->reload();
    }
    QString path() const { return folders.scratch() + QStringLiteral("/Mouse.ini"); }
    // A separate read of the file as it is now, on top of setDefaults, so checks see what was
    // saved and not the model's record.
    std::unique_ptr<MouseSettings> file() const {
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        s->load(path());
        return s;
    }
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file counts as pending when PendingChanges finds a stamp in it.
    bool pending() const { return !common::PendingChanges::stamp(path()).isEmpty(); }
    // Another program's change: its own read of the file, one key, a save.
    void otherProgramWrites(const std::function<void(MouseSettings&)>& change) const {
        auto other = std::make_unique<MouseSettings>();
        other->reload(path());
        // The copy taken before the change is what saveChanges compares against, so only the keys
        // the change touched are written.
        auto before = std::make_unique<MouseSettings>(*other);
        change(*other);
        ASSERT_TRUE(other->saveChanges(path(), *before));
    }
    // A copy of profile 1's current record for that button with only the code changed, so the
    // other fields pass through as they are.
    common::ButtonAssignment buttonWith(int button, uint8_t code) const {
        common::ButtonAssignment record = config->settings().groups[0].buttons[button];
        record.code = code;
        return record;
    }

    test::TestFolders folders;
    std::unique_ptr<MouseConfig> config;
};

// One row of the action table: the call, the request the service must receive for it, and a
// predicate that holds once the change is in a settings record.
struct Action {
    const char* name;
    std::function<MouseConfig::Outcome(MouseConfig&)> act;
    ServiceRequest request;
    std::function<bool(const MouseSettings&)> saved;
};

// Each action in the range of the mouse: the file holds it, marked pending,
// and the service is asked for exactly that change.
TEST_F(MouseConfigTest, EachActionSavesItsChangeAndNamesTheServiceRequest) {
    using namespace msg;
    // Calls take zero-based indices while row names count from 1: selectProfile(2) is profile 3
    // and setStageLevel(2, 11) is stage 3.
    const Action actions[] = {
        {"select profile 3",
         [](MouseConfig& c) { return c.selectProfile(2); },
         {kWriteProfile, 0, 0},
         [](const MouseSettings& f) { return f.profile == 2; }},
        {"select stage 5",
         [](MouseConfig& c) { return c.selectStage(4); },
         {kWriteDpiOrAcceleration, 0, msg::stageOfProfile(0)},
         [](const MouseSettings& f) { return f.dpi == 4 && f.groups[0].dpi == 4; }},
        {"stage 3 to level 11",
         [](MouseConfig& c) { return c.setStageLevel(2, 11); },
         {kWriteDpiStageEntry, 2, 0},
         [](const MouseSettings& f) { return f.dpiStages[2].level == 11; }},
        {"1000 Hz",
         [](MouseConfig& c) { return c.setReportRate(1); },
         {kWriteReportRate, 0, 0, true},
         [](const MouseSettings& f) { return f.pollingRate == 1; }},
        {"acceleration 13",
         [](MouseConfig& c) { return c.setAcceleration(13); },
         {kWriteDpiOrAcceleration, kAccelerationPreset, kAccelerationPreset},
         [](const MouseSettings& f) { return f.acceleration == 13; }},
        {"button 5 back",
         [this](MouseConfig& c) {
             // The request names profile 0 and button 4, the same zero-based numbers assignButton
             // was given.
             return c.assignButton(0, 4, buttonWith(4, common::kCodeButton4));
         },
         {kWriteButton, 0, 4},
         [](const MouseSettings& f) {
             return f.groups[0].buttons[4].code == common::kCodeButton4;
         }},
        {"lighting off",
         [](MouseConfig& c) { return c.setLedOn(false); },
         {kWriteLighting},
         [](const MouseSettings& f) { return f.ledStateOn == 0; }},
        {"lighting mode 4",
         [](MouseConfig& c) { return c.setLedMode(4); },
         {kWriteLighting},
         [](const MouseSettings& f) { return f.ledMode == 4; }},
        {"colour",
         [](MouseConfig& c) { return c.setLedColour(0x102030); },
         {kWriteLighting},
         [](const MouseSettings& f) { return f.ledColor == 0x102030; }},
        {"lighting level 6",
         [](MouseConfig& c) { return c.setLedLevel(6); },
         {kWriteLighting},
         [](const MouseSettings& f) { return f.ledModes[0].level == 6; }},
        {"speed off",
         [](MouseConfig& c) { return c.setLedSpeed(0); },
         {kWriteLighting},
         [](const MouseSettings& f) { return f.ledModes[0].speed == 0; }},
        {"speed switched",
         [](MouseConfig& c) { return c.switchLedSpeed(); },
         {kWriteLighting},
         [](const MouseSettings& f) { return f.ledModes[0].speed == 0; }},
    };
    // Each row starts from a fresh SetUp. The predicate must fail on the shipped file first, so
    // every row is a real change. After the action it must hold in the file and in the model's
    // record, the request must equal the row's request, and the pending stamp must be set.
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        SetUp();
        ASSERT_FALSE(a.saved(*file())) << "must be a change";
        const MouseConfig::Outcome out = a.act(*config);
        EXPECT_FALSE(out.refused()) << out.reason.toStdString();
        EXPECT_TRUE(out.saved);
        ASSERT_TRUE(out.request.has_value());
        EXPECT_EQ(*out.request, a.request);
        EXPECT_TRUE(a.saved(*file()));
        EXPECT_TRUE(a.saved(config->settings()));
        EXPECT_TRUE(pending());
    }
}

// What the mouse cannot take, or a rule forbids, changes nothing: not the
// record, not the file, and nothing is sent.
TEST_F(MouseConfigTest, RefusedActionsChangeNothing) {
    struct Case {
        const char* name;
        std::function<MouseConfig::Outcome(MouseConfig&)> act;
        Refusal refusal;
    };
    // Profile 1's left button switched off. It serves both the out-of-range button 12 case and the
    // last-left-click case.
    common::ButtonAssignment offLeft = buttonWith(0, common::kCodeOff);
    // Each case sits just past an edge the model checks: profile 5 or -1, stage 6, level 13 or 0,
    // rate code 3, preset 14, mode 7, a colour above 24 bits, lighting level 7, speed 10 and
    // button 11.
    const Case cases[] = {
        {"profile 6", [](MouseConfig& c) { return c.selectProfile(5); }, Refusal::OutOfRange},
        {"profile 0", [](MouseConfig& c) { return c.selectProfile(-1); }, Refusal::OutOfRange},
        {"stage 7", [](MouseConfig& c) { return c.selectStage(6); }, Refusal::OutOfRange},
        {"level 13", [](MouseConfig& c) { return c.setStageLevel(0, 13); }, Refusal::OutOfRange},
        {"level 0", [](MouseConfig& c) { return c.setStageLevel(0, 0); }, Refusal::OutOfRange},
        {"level of stage 7", [](MouseConfig& c) { return c.setStageLevel(6, 5); },
         Refusal::OutOfRange},
        {"rate code 3", [](MouseConfig& c) { return c.setReportRate(3); }, Refusal::OutOfRange},
        {"preset 14", [](MouseConfig& c) { return c.setAcceleration(14); }, Refusal::OutOfRange},
        {"lighting mode 7", [](MouseConfig& c) { return c.setLedMode(7); }, Refusal::OutOfRange},
        {"colour past 24 bits", [](MouseConfig& c) { return c.setLedColour(0x1000000); },
         Refusal::OutOfRange},
        {"lighting level 7", [](MouseConfig& c) { return c.setLedLevel(7); }, Refusal::OutOfRange},
        {"speed 10", [](MouseConfig& c) { return c.setLedSpeed(10); }, Refusal::OutOfRange},
        {"button 12", [&](MouseConfig& c) { return c.assignButton(0, 11, offLeft); },
         Refusal::OutOfRange},
        {"the only left click off", [&](MouseConfig& c) { return c.assignButton(0, 0, offLeft); },
         Refusal::LastLeftClick},
    };
    // For each refusal the outcome names the reason, carries a text and no request. The file bytes
    // stay unchanged, and the record matches the copy taken before it byte for byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = bytes();
        const auto record = std::make_unique<MouseSettings>(config->settings());
        const MouseConfig::Outcome out = c.act(*config);
        EXPECT_EQ(out.refusal, c.refusal);
        EXPECT_FALSE(out.reason.isEmpty());
        EXPECT_FALSE(out.request.has_value());
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(std::memcmp(record.get(), &config->settings(), sizeof(MouseSettings)), 0);
    }
}

TEST_F(MouseConfigTest, TheLeftClickMayMoveButNeverGo) {
    // In the shipped file, button 1 of profile 1 is the only left click, so it may not change
    // while no other button clicks.
    EXPECT_TRUE(config->isLastLeftClick(0, 0));
    EXPECT_FALSE(config->isLastLeftClick(0, 1));
    // A second left click first; then the first one may change.
    ASSERT_FALSE(config->assignButton(0, 2, buttonWith(2, common::kCodeClick)).refused());
    EXPECT_FALSE(config->isLastLeftClick(0, 0));
    // With button 3 now clicking, button 1 can become a middle click, and the rule then guards
    // button 3 instead.
    const auto out = config->assignButton(0, 0, buttonWith(0, common::kCodeMiddle));
    EXPECT_FALSE(out.refused());
    EXPECT_EQ(file()->groups[0].buttons[0].code, common::kCodeMiddle);
    EXPECT_TRUE(config->isLastLeftClick(0, 2));
    // The rule is checked on the file as it is now: another program took
    // the other left click away meanwhile.
    ASSERT_FALSE(config->assignButton(0, 0, buttonWith(0, common::kCodeClick)).refused());
    // Button 1 is a click again when another program turns button 3 off. The model must check the
    // file as it now is, so giving button 1 the menu is refused and the file keeps the click.
    otherProgramWrites([](MouseSettings& s) { s.groups[0].buttons[2].code = common::kCodeOff; });
    EXPECT_EQ(config->assignButton(0, 0, buttonWith(0, common::kCodeMenu)).refusal,
              Refusal::LastLeftClick);
    EXPECT_EQ(file()->groups[0].buttons[0].code, common::kCodeClick);
}

TEST_F(MouseConfigTest, AnEighthDifferentMacroIsRefused) {
    // Seven different macros over the profiles fill the mouse's slots.
    for (int m = 0; m < common::MacroSlots::kSlots; ++m) {
        // Macro m goes to profile m % 5, button index 3 + m / 5. m 0 to 4 fill index 3 of each
        // profile, and m 5 and 6 fill index 4 of profiles 1 and 2, so no two macros share a
        // button.
        common::ButtonAssignment record = config->settings().groups[m % 5].buttons[3 + m / 5];
        record.code = common::kCodeMacro;
        record.setMacro(QStringLiteral("m%1").arg(m));
        ASSERT_FALSE(config->assignButton(m % 5, 3 + m / 5, record).refused()) << m;
    }
    common::ButtonAssignment eighth = config->settings().groups[4].buttons[8];
    eighth.code = common::kCodeMacro;
    eighth.setMacro(QStringLiteral("m7"));
    // Profile 5, button index 8 holds no macro, so a new name there would need a slot beyond those
    // already filled.
    EXPECT_EQ(config->assignButton(4, 8, eighth).refusal, Refusal::MacroSlotsFull);
    eighth.setMacro(QStringLiteral("m0"));  // one already held is no new slot
    // m0 is already in a slot, so the same button accepts it.
    EXPECT_FALSE(config->assignButton(4, 8, eighth).refused());
}

// The model applies each action to the file as it is now: a change another
// program saved after the model read the file stays, and the record shows it.
TEST_F(MouseConfigTest, AnotherProgramsChangeSurvivesEveryAction) {
    // Each case holds the other program's change, the model's action, and a check that both
    // changes hold afterwards.
    struct Case {
        const char* name;
        std::function<void(MouseSettings&)> other;
        std::function<MouseConfig::Outcome(MouseConfig&)> act;
        std::function<bool(const MouseSettings&)> both;
    };
    const Case cases[] = {
        {"rate, then DPI", [](MouseSettings& s) { s.pollingRate = 1; },
         [](MouseConfig& c) { return c.setStageLevel(1, 9); },
         [](const MouseSettings& s) { return s.pollingRate == 1 && s.dpiStages[1].level == 9; }},
        {"DPI, then rate", [](MouseSettings& s) { s.dpiStages[1].level = 9; },
         [](MouseConfig& c) { return c.setReportRate(8); },
         [](const MouseSettings& s) { return s.pollingRate == 8 && s.dpiStages[1].level == 9; }},
        {"stage, then colour", [](MouseSettings& s) { s.selectStage(5); },
         [](MouseConfig& c) { return c.setLedColour(0xABCDEF); },
         [](const MouseSettings& s) { return s.dpi == 5 && s.ledColor == 0xABCDEF; }},
        {"profile, then button", [](MouseSettings& s) { s.selectProfile(3); },
         [this](MouseConfig& c) { return c.assignButton(0, 6, buttonWith(6, common::kCodeOff)); },
         [](const MouseSettings& s) {
             return s.profile == 3 && s.groups[0].buttons[6].code == common::kCodeOff;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The other program saves after SetUp read the file. The action must therefore start from
        // the newer file and report reloaded.
        otherProgramWrites(c.other);
        const MouseConfig::Outcome out = c.act(*config);
        EXPECT_TRUE(out.reloaded);
        EXPECT_TRUE(c.both(*file()));
        EXPECT_TRUE(c.both(config->settings()));
        // The model's baseline must hold both changes too, not only its record and the file.
        EXPECT_TRUE(c.both(config->baseline()));
        // Its own save is no change by another program.
        EXPECT_FALSE(c.act(*config).reloaded);
    }
}

TEST_F(MouseConfigTest, TheRateWritesItsKeyAloneAndSelectingTheCurrentProfileNothing) {
    // record() gives write access to the model's record. setReportRate writes only its own key, so
    // this unsaved 77 never reaches the file.
    config->record().doubleClickSpeed = 77;  // an edit not saved yet
    ASSERT_FALSE(config->setReportRate(8).refused());
    EXPECT_EQ(file()->pollingRate, 8);
    EXPECT_NE(file()->doubleClickSpeed, 77);

    // Selecting profile 1, which is already selected, needs no request and leaves the file bytes
    // as they were.
    const QByteArray before = bytes();
    const auto out = config->selectProfile(0);
    EXPECT_FALSE(out.refused());
    EXPECT_FALSE(out.request.has_value());
    EXPECT_EQ(bytes(), before);
}

TEST_F(MouseConfigTest, MacroRenameAndRemovalReachEveryButtonThatPlaysIt) {
    // Button index 5 of profiles 1 and 4 each get the macro "old".
    for (int p : {0, 3}) {
        common::ButtonAssignment record = config->settings().groups[p].buttons[5];
        record.code = common::kCodeMacro;
        record.setMacro(QStringLiteral("old"));
        ASSERT_FALSE(config->assignButton(p, 5, record).refused());
    }
    // A rename touches buttons in several profiles, so the service is asked to send everything.
    // Renaming an unknown macro asks for nothing.
    auto out = config->renameMacro(QStringLiteral("old"), QStringLiteral("new"));
    ASSERT_TRUE(out.request.has_value());
    EXPECT_EQ(out.request->message, msg::kSendAll);
    EXPECT_EQ(file()->groups[3].buttons[5].macro(), QStringLiteral("new"));
    EXPECT_FALSE(config->renameMacro(QStringLiteral("gone"), QStringLiteral("x")).request);

    // Switching the macro off turns off both buttons that played it.
    out = config->switchOffMacro(QStringLiteral("new"));
    ASSERT_TRUE(out.request.has_value());
    EXPECT_EQ(file()->groups[0].buttons[5].code, common::kCodeOff);
    EXPECT_EQ(file()->groups[3].buttons[5].code, common::kCodeOff);
}

TEST_F(MouseConfigTest, ImportReplacesEverythingOrRefusesTheFileWhole) {
    const QString profile = folders.scratch() + QStringLiteral("/Game.prof");
    auto game = std::make_unique<MouseSettings>(config->settings());
    game->pollingRate = 8;
    game->dpiStages[3].level = 12;
    game->selectProfile(2);
    ASSERT_TRUE(game->save(profile, common::PendingChanges::Marker::Keep));

    const QString foreign = folders.scratch() + QStringLiteral("/notes.prof");
    common::ProfileFile(foreign).WriteString(QStringLiteral("Other"), QStringLiteral("a"), "b");
    auto noClick = std::make_unique<MouseSettings>(*game);
    noClick->groups[1].buttons[0].code = common::kCodeOff;
    const QString withoutClick = folders.scratch() + QStringLiteral("/noclick.prof");
    ASSERT_TRUE(noClick->save(withoutClick));
    const struct {
        QString file;
        Refusal refusal;
    } refused[] = {{foreign, Refusal::NotAProfile},
                   {folders.scratch(), Refusal::NotAProfile},
                   {withoutClick, Refusal::LastLeftClick}};
    // Three files are refused whole: one without profile keys, a folder, and a profile whose
    // second profile has no left click. Each leaves Mouse.ini byte-identical and asks for nothing.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file.toStdString());
        const QByteArray before = bytes();
        const auto out = config->importProfile(r.file);
        EXPECT_EQ(out.refusal, r.refusal);
        EXPECT_FALSE(out.request.has_value());
        EXPECT_EQ(bytes(), before);
    }

    // A good import replaces the rate and stages and starts at profile 1 whatever the file
    // selected. It names the profile after the file's base name, asks to send everything and marks
    // the file pending.
    const auto out = config->importProfile(profile);
    ASSERT_FALSE(out.refused()) << out.reason.toStdString();
    ASSERT_TRUE(out.request.has_value());
    EXPECT_EQ(out.request->message, msg::kSendAll);
    EXPECT_EQ(file()->pollingRate, 8);
    EXPECT_EQ(file()->dpiStages[3].level, 12);
    EXPECT_EQ(file()->profile, 0) << "an import starts at profile 1";
    EXPECT_EQ(common::ProfileFile(path()).GetString(QStringLiteral("Setting"),
                                                    QStringLiteral("ProfileName")),
              QStringLiteral("Game"));
    EXPECT_TRUE(pending());
}

TEST_F(MouseConfigTest, ResetReturnsEveryProfileToTheFactoryValues) {
    ASSERT_FALSE(config->assignButton(3, 4, buttonWith(4, common::kCodeOff)).refused());
    ASSERT_FALSE(config->selectProfile(3).refused());
    ASSERT_FALSE(config->setReportRate(8).refused());
    // Reset after three changes returns profile 1, the rate and the changed button to what
    // setShippedDefaults gives, with a send-all request.
    const auto out = config->reset();
    ASSERT_TRUE(out.request.has_value());
    EXPECT_EQ(out.request->message, msg::kSendAll);
    auto factory = std::make_unique<MouseSettings>();
    factory->setShippedDefaults();
    const auto now = file();
    EXPECT_EQ(now->profile, 0);
    EXPECT_EQ(now->pollingRate, factory->pollingRate);
    EXPECT_EQ(now->groups[3].buttons[4].code, factory->groups[3].buttons[4].code);
}

// A lock the thread holds already is the same lock: a change saves through
// functions that lock by themselves without waiting on itself.
TEST_F(MouseConfigTest, TheSettingsLockNestsWithinOneThread) {
    // Two locks on the same path in one thread: the second must not wait on the first. With both
    // held, a direct write and a model action that takes the lock itself still complete.
    common::FolderLock outer(QFile::encodeName(path()));
    common::FolderLock inner(QFile::encodeName(path()));
    EXPECT_TRUE(
        common::ProfileFile(path()).WriteInt(QStringLiteral("Setting"), QStringLiteral("DPI"), 3));
    EXPECT_FALSE(config->selectStage(2).refused());
}

}  // namespace
