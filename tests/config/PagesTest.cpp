// The performance and lighting pages offscreen, driven by synthetic clicks
// on their real controls, against a stand-in service window that records
// what the pages send.

#include "MenuDriver.h"
#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "SuiteDriver.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/LightingPage.h"
#include "config/PerformancePage.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/COwnColorSelect.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/SkinGlobals.h"
#include "platform/WindowEndpoint.h"
#include "xml/LanguageStrings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <functional>

using namespace tx;
using common::MouseSettings;
using config::CQuenzaDlg;
using controls::CBitmapBtn;

namespace {

struct Sent {
    uint32_t message;
    int64_t wParam, lParam;
    bool operator==(const Sent&) const = default;
};

// Prints the message id in hex and both parameters in decimal; the final std::dec leaves the
// stream decimal for whatever follows.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << std::hex << s.message << "(" << std::dec << s.wParam << ", " << s.lParam << ")";
}

// Opens the configuration window and keeps its performance and lighting pages; nothing listens
// under the service title until a test calls startService, so tests that skip it see the pages
// working without a service.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.open();
        ASSERT_TRUE(window.exposed);
        performance = static_cast<config::PerformancePage*>(window->page(config::kPerformancePage));
        lighting = static_cast<config::LightingPage*>(window->page(config::kLightingPage));
    }
    // Registers serviceWindow under the service title, so every message the pages send or post to
    // the service lands in its recorder.
    void startService() {
        service = std::make_unique<platform::WindowEndpoint>(
            QString::fromLatin1(msg::kServiceTitle), &serviceWindow);
        ASSERT_TRUE(service->listen());
    }
    void open(int page) {
        QTest::mouseClick(window.selector(page), Qt::LeftButton);
        ASSERT_EQ(window->currentPage(), page);
    }
    // Checks the widget exists and is visible before clicking, so a test fails at once when the
    // control is missing or sits on a page not shown.
    void click(QWidget* widget, QPoint at = {}) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        test::clickControl(widget, at);
    }
    // What reached the service since the last call.
    std::vector<Sent> sent() {
        // Delivers queued events first so posted messages reach the recorder; clearing afterwards
        // means each call returns only what arrived since the previous one.
        QCoreApplication::processEvents();
        std::vector<Sent> out;
        for (const auto& m : serviceWindow.messages) {
            out.push_back({m.message, m.wParam, m.lParam});
        }
        serviceWindow.messages.clear();
        return out;
    }
    // Reads Mouse.ini from disk on each call, defaults first, so a test sees what was saved rather
    // than the window's copy in memory.
    MouseSettings file() const {
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        s->load(window->settingsPath());
        return *s;
    }
    // Both casts assume the widget is a CBitmapBtn.
    static bool checked(QWidget* w) { return static_cast<CBitmapBtn*>(w)->GetCheck(); }
    static QString caption(QWidget* w) { return static_cast<CBitmapBtn*>(w)->GetText(); }
    test::TestFolders folders;
    test::MessageRecorder serviceWindow;
    std::unique_ptr<platform::WindowEndpoint> service;
    test::WindowFixture window;
    config::PerformancePage* performance = nullptr;
    config::LightingPage* lighting = nullptr;
};

// Stage button 2 sends one write and saves the stage both as dpi and in the current profile's
// group; each track click then sends one stage-entry write with the stage index in wParam, and
// level 9 captions the button with 2500 for both axes.
TEST_F(PagesTest, StageButtonAndDpiTrackClickSaveAndSendOnce) {
    startService();
    open(config::kPerformancePage);
    click(performance->stageButton(2));
    // The request names the profile whose stage changed: profile 1's.
    EXPECT_EQ(sent(),
              (std::vector<Sent>{{msg::kWriteDpiOrAcceleration, 0, msg::stageOfProfile(0)}}));
    EXPECT_EQ(file().dpi, 2);
    EXPECT_EQ(file().groups[file().profile].dpi, 2);
    EXPECT_TRUE(checked(performance->stageButton(2)));

    // One click on the track, one change.
    controls::CPngHSliderBar& dpi = *performance->dpiSlider();
    click(&dpi, test::columnOf(dpi, 9));
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteDpiStageEntry, 2, 0}}));
    EXPECT_EQ(file().dpiStages[2].level, 9);
    EXPECT_TRUE(caption(performance->stageButton(2)).endsWith(QStringLiteral("2500\r\n2500")));
    click(&dpi, test::columnOf(dpi, 12));
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteDpiStageEntry, 2, 0}}));
    EXPECT_EQ(file().dpiStages[2].level, 12);
}

// After the program moves a slider, the value the user last chose is a
// change like any other: it lands on the stage or lighting value shown.
TEST_F(PagesTest, AValueEqualToTheLastIsStoredAfterTheProgramMovedTheSlider) {
    startService();
    open(config::kPerformancePage);
    click(performance->stageButton(1));
    controls::CPngHSliderBar& dpi = *performance->dpiSlider();
    click(&dpi, test::columnOf(dpi, 6));
    EXPECT_EQ(file().dpiStages[1].level, 6);
    // The mouse selects stage 4 (level 8); the user drags it to 6.
    platform::sendMessage(window.get(), msg::kMouseChanged, msg::kChangedDpiStage, 3);
    ASSERT_EQ(dpi.thumb().value(), file().dpiStages[3].level);
    ASSERT_NE(file().dpiStages[3].level, 6);
    // Drains earlier messages so the comparison below sees only the click's write.
    sent();
    click(&dpi, test::columnOf(dpi, 6));
    EXPECT_EQ(file().dpiStages[3].level, 6);
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteDpiStageEntry, 3, 0}}));

    // Same check on the lighting level slider, with the file changed behind the page and a
    // lighting report as the program's move.
    QTest::mouseClick(performance->backButton(), Qt::LeftButton);
    open(config::kLightingPage);
    controls::CPngHSliderBar& level = *lighting->levelSlider();
    click(&level, test::columnOf(level, 4));
    EXPECT_EQ(file().ledModes[0].level, 4);
    // Another program writes level 2; the mouse's report makes the page
    // show it; the user goes back to 4.
    auto other = std::make_unique<MouseSettings>(file());
    other->ledModes[0].level = 2;
    ASSERT_TRUE(other->save(window->settingsPath()));
    platform::sendMessage(window.get(), msg::kMouseChanged, msg::kChangedLighting, 1);
    ASSERT_EQ(level.thumb().value(), 2);
    sent();
    click(&level, test::columnOf(level, 4));
    EXPECT_EQ(file().ledModes[0].level, 4);
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteLighting, 0, 0}}));
}

// A profile change, from the page or from the mouse, makes the slider edit
// the stage it shows: the new profile's.
TEST_F(PagesTest, TheDpiSliderEditsTheStageOfTheProfileShown) {
    {
        // Profiles 1, 3 and 4 get stages 1, 4 and 5 on disk with stage 1 current; Reload reads the
        // file and RefreshPages redraws, so the pages start from it.
        auto s = std::make_unique<MouseSettings>(file());
        s->groups[0].dpi = 1;
        s->groups[2].dpi = 4;
        s->groups[3].dpi = 5;
        s->dpi = 1;
        ASSERT_TRUE(s->save(window->settingsPath()));
    }
    window->Reload();
    window->RefreshPages();
    startService();
    // Profile index 2 is reached through the button page's profile button, index 3 through the
    // mouse's report; either way the performance page must select that profile's stage.
    struct Case {
        const char* how;
        int profile, stage;
    } cases[] = {{"profile button", 2, 4}, {"the mouse's report", 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.profile == 2) {
            open(config::kButtonPage);
            click(window->buttonPage()->profileButton(c.profile));
            QTest::mouseClick(window->buttonPage()->backButton(), Qt::LeftButton);
            open(config::kPerformancePage);
        } else {
            platform::sendMessage(window.get(), msg::kMouseChanged, msg::kChangedProfile,
                                  c.profile);
        }
        EXPECT_EQ(file().dpi, c.stage);
        EXPECT_TRUE(checked(performance->stageButton(c.stage)));
        sent();
        controls::CPngHSliderBar& dpi = *performance->dpiSlider();
        // A level different from the stored one, so the click is a change: 2, or 3 when the stage
        // already holds 2.
        const int level = file().dpiStages[c.stage].level == 2 ? 3 : 2;
        click(&dpi, test::columnOf(dpi, level));
        EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteDpiStageEntry, c.stage, 0}}));
        EXPECT_EQ(file().dpiStages[c.stage].level, level);
        EXPECT_EQ(file().dpi, c.stage);
    }
}

TEST_F(PagesTest, DraggedDpiThumbReportsOnReleaseOnly) {
    startService();
    open(config::kPerformancePage);
    click(performance->stageButton(4));
    sent();
    controls::CPngHSlider& thumb = performance->dpiSlider()->thumb();
    const int stage = 4;
    // Press on the thumb, then drag 1000 pixels right, past the track's end: no write while the
    // button is down, one write on release, and the thumb stops at level 12.
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(&thumb, QPoint(2 + 1000, 2));
    EXPECT_TRUE(sent().empty());
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteDpiStageEntry, stage, 0}}));
    EXPECT_EQ(file().dpiStages[stage].level, 12);
}

TEST_F(PagesTest, ReportRateWritesOnlyItsKeyPostsAndSwallowsTheNextUnplug) {
    open(config::kPerformancePage);
    // Without the service: the file is written, the flag stays clear.
    click(performance->rateButton(1));
    // Rate codes are kept as 1000 divided by reports per second: button 1 stores 4 (250 per
    // second), button 0 stores 8 (125). Without a listening service the unplug flag stays clear.
    EXPECT_EQ(file().pollingRate, 4);
    EXPECT_FALSE(performance->unplugExpected());

    startService();
    window->settings().doubleClickSpeed = 77;  // not written by this change
    click(performance->rateButton(0));
    EXPECT_EQ(file().pollingRate, 8);
    // Set only in memory, so finding it unchanged on disk shows the rate change saved its key
    // alone.
    EXPECT_NE(file().doubleClickSpeed, 77);
    EXPECT_TRUE(checked(performance->rateButton(0)));
    EXPECT_FALSE(checked(performance->rateButton(1)));
    EXPECT_TRUE(performance->unplugExpected());
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteReportRate, 0, 0}}));
    // The removal report clears the flag the posted rate change raised.
    platform::sendMessage(window.get(), msg::kMouseUnplugged);
    EXPECT_FALSE(performance->unplugExpected());
}

// The window saves what the user changed, not its whole copy of the
// settings: a change another program (tx90r4ctl, say) saved while the window
// was open survives every later save of the window.
TEST_F(PagesTest, ThePagesKeepAnotherProgramsChangeWhileSavingTheirOwn) {
    // Each case names the page to show, the user's action, and a test that the file holds that
    // action's result.
    struct Case {
        const char* name;
        int page;
        std::function<void()> act;
        std::function<bool(const MouseSettings&)> saved;
    };
    const Case cases[] = {
        {"DPI slider", config::kPerformancePage,
         [&] {
             controls::CPngHSliderBar& dpi = *performance->dpiSlider();
             click(&dpi, test::columnOf(dpi, 9));
         },
         [&](const MouseSettings& f) { return f.dpiStages[window->settings().dpi].level == 9; }},
        {"acceleration slider", config::kPerformancePage,
         [&] {
             controls::CPngHSliderBar& slider = *performance->accelerationSlider();
             click(&slider, test::columnOf(slider, 13));
         },
         [](const MouseSettings& f) { return f.acceleration == 13; }},
        {"button function", config::kButtonPage,
         [&] { ASSERT_TRUE(test::pickItem(*window, 4, 4)); },  // "BUTTON4"
         [](const MouseSettings& f) {
             return f.groups[f.profile].buttons[4].code == common::kCodeButton4;
         }},
        {"stage button", config::kPerformancePage, [&] { click(performance->stageButton(4)); },
         [](const MouseSettings& f) { return f.dpi == 4 && f.groups[f.profile].dpi == 4; }},
    };
    // Bumped once per case so each other program's write is new: 0x00FF01 for the first case,
    // whose odd value also picks the middle-button code for button 8 of profile index 4.
    int colour = 0x00FF00;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.saved(file())) << "the user's change must be a change";
        // Another program reads the file, changes two keys and saves.
        auto other = std::make_unique<MouseSettings>();
        // Reads the file from disk as another program would, not from the window's copy.
        other->reload(window->settingsPath());
        other->ledColor = ++colour;
        other->groups[4].buttons[8].code =
            uint8_t(colour % 2 ? common::kCodeMiddle : common::kCodeOff);
        ASSERT_TRUE(other->save(window->settingsPath()));

        window->goToPage(c.page);
        c.act();
        // After the user's action the file must hold both that action and the other program's two
        // keys.
        const MouseSettings now = file();
        EXPECT_TRUE(c.saved(now));
        EXPECT_EQ(now.ledColor, other->ledColor);
        EXPECT_EQ(now.groups[4].buttons[8].code, other->groups[4].buttons[8].code);
    }
}

TEST_F(PagesTest, AccelerationSliderSendsThePresetMessage) {
    startService();
    open(config::kPerformancePage);
    controls::CPngHSliderBar& slider = *performance->accelerationSlider();
    click(&slider, test::columnOf(slider, 13));
    EXPECT_EQ(file().acceleration, 13);
    // Unlike a stage change, the acceleration write carries 0xFF in both parameters.
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteDpiOrAcceleration, 0xFF, 0xFF}}));
}

TEST_F(PagesTest, SlidersShowOnlyOnTheirPage) {
    open(config::kPerformancePage);
    EXPECT_TRUE(performance->dpiSlider()->isVisible());
    QTest::mouseClick(performance->backButton(), Qt::LeftButton);
    open(config::kLightingPage);
    // Even after a refresh on the lighting page, the performance sliders stay hidden and the
    // lighting controls show.
    window->RefreshPages();
    EXPECT_FALSE(performance->dpiSlider()->isVisible());
    EXPECT_FALSE(performance->accelerationSlider()->isVisible());
    EXPECT_TRUE(lighting->levelSlider()->isVisible());
    EXPECT_TRUE(lighting->colourSelector()->isVisible());
}

TEST_F(PagesTest, LightingButtonsSlidersAndSpeedToggle) {
    startService();
    // Speed 5 exists only in the window's memory before the refresh shows it; the page starts with
    // the speed slider enabled.
    window->settings().ledModes[0].speed = 5;
    window->RefreshPages();
    open(config::kLightingPage);
    EXPECT_TRUE(lighting->speedSlider()->isEnabled());
    const Sent lightingSent{msg::kWriteLighting, 0, 0};

    // The off button saves ledStateOn 0, unchecks the on button and sends one lighting write.
    click(lighting->offButton());
    EXPECT_EQ(file().ledStateOn, 0);
    EXPECT_TRUE(checked(lighting->offButton()));
    EXPECT_FALSE(checked(lighting->onButton()));
    EXPECT_EQ(sent(), std::vector<Sent>{lightingSent});

    // Speed 5 -> off (slider disabled) -> 3, not 5.
    click(lighting->speedButton());
    EXPECT_EQ(file().ledModes[0].speed, 0);
    EXPECT_FALSE(lighting->speedSlider()->isEnabled());
    click(lighting->speedButton());
    EXPECT_EQ(file().ledModes[0].speed, 3);
    EXPECT_TRUE(lighting->speedSlider()->isEnabled());
    EXPECT_EQ(sent(), (std::vector<Sent>{lightingSent, lightingSent}));

    auto percent = [this] {
        return static_cast<controls::CStaticTrans*>(lighting->percentLabel())->text();
    };
    controls::CPngHSliderBar& level = *lighting->levelSlider();
    // Levels 6, 1 and 3 read 100, 25 and 50 percent; each click sends one lighting write, which
    // with the speed click makes the four checked below.
    click(&level, test::columnOf(level, 6));
    EXPECT_EQ(file().ledModes[0].level, 6);
    EXPECT_EQ(percent(), QStringLiteral("100"));
    click(&level, test::columnOf(level, 1));
    EXPECT_EQ(percent(), QStringLiteral("25")) << "the lowest level is lit";
    click(&level, test::columnOf(level, 3));
    EXPECT_EQ(percent(), QStringLiteral("50")) << "the mouse lights 2 and 3 alike";
    // The speed slider offers the speeds the mouse runs, up to 8.
    controls::CPngHSliderBar& speed = *lighting->speedSlider();
    EXPECT_EQ(speed.maximum(), 8);
    // Clicks just inside the track's right end at mid height, which lands on the maximum, 8.
    click(&speed, speed.rect().topRight() + QPoint(-1, speed.height() / 2));
    EXPECT_EQ(file().ledModes[0].speed, 8);
    EXPECT_EQ(sent(), std::vector<Sent>(4, lightingSent));
    // A stored 9 (the factory speed) shows where the mouse runs it, and the
    // file keeps it.
    ASSERT_FALSE(window->config().setLedSpeed(9).refused());
    // The configuration object took speed 9 directly; after the refresh the thumb clamps to 8
    // while the file keeps 9.
    window->RefreshPages();
    EXPECT_EQ(speed.thumb().value(), 8);
    EXPECT_EQ(file().ledModes[0].speed, 9);
}

TEST_F(PagesTest, ModeMenuPickStoresTheModeAndCaptionsTheButton) {
    startService();
    open(config::kLightingPage);
    click(lighting->modeButton());
    controls::CBmpMenu* menu = window->openMenu();
    ASSERT_NE(menu, nullptr);
    // The mode menu holds four items; picking index 2 closes it, stores mode 3, captions the
    // button with LEDMODE3's text and sends one lighting write.
    ASSERT_EQ(menu->items().size(), 4u);
    QTest::mouseClick(menu->itemButton(2), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->openMenu(), nullptr);
    EXPECT_EQ(file().ledMode, 3);
    EXPECT_EQ(caption(lighting->modeButton()),
              xml::GetLanguageString(window->LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                     QStringLiteral("LEDMODE3")));
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteLighting, 0, 0}}));
}

TEST_F(PagesTest, ColourSelectorChangesAreStoredAndTheSelectorResetsOnShow) {
    startService();
    window->settings().ledColor = 0x102030;
    open(config::kLightingPage);
    controls::COwnColorSelect& selector = *lighting->colourSelector();
    // Stored 0x102030 shows with its marker at (190, 1); red lives in the low byte, so one red
    // step up saves 0x102031 and sends one lighting write.
    EXPECT_EQ(selector.currentColour(), 0x102030u);
    EXPECT_EQ(selector.marker(), QPoint(190, 1));
    click(selector.stepArea(0));  // red up
    EXPECT_EQ(file().ledColor, 0x102031);
    EXPECT_EQ(sent(), (std::vector<Sent>{{msg::kWriteLighting, 0, 0}}));
    // Strip drag: one change on release.
    QTest::mousePress(&selector, Qt::LeftButton, {}, QPoint(205, 2));
    // From y 2 to y 300 the strip yields 0x000AFF: red 0xFF, green 0x0A, blue 0.
    QTest::mouseMove(&selector, QPoint(205, 300));
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, QPoint(205, 300));
    QCoreApplication::processEvents();
    EXPECT_EQ(file().ledColor, 0x000AFF);
    EXPECT_EQ(sent().size(), 1u);
}

// The red, green, blue and hex fields show the stored colour whenever the
// page or the program sets it, so typing into one field keeps the other two.
TEST_F(PagesTest, ColourFieldsFollowTheStoredColour) {
    startService();
    auto text = [this](int field) { return lighting->colourSelector()->field(field)->text(); };
    auto hex = [this] { return lighting->colourSelector()->hexField()->text(); };
    window->settings().ledColor = 0x102030;  // red 0x30, green 0x20, blue 0x10
    open(config::kLightingPage);
    // Fields read decimal red, green, blue; the hex field reads the same bytes in red, green, blue
    // order, the reverse of the stored value.
    EXPECT_EQ(text(0), QStringLiteral("48"));
    EXPECT_EQ(text(1), QStringLiteral("32"));
    EXPECT_EQ(text(2), QStringLiteral("16"));
    EXPECT_EQ(hex(), QStringLiteral("#302010"));
    controls::CClrEdit* green = lighting->colourSelector()->field(1);
    green->setFocus();
    green->selectAll();
    // Typing 255 over the selected green field replaces only the middle byte: 0x102030 becomes
    // 0x10FF30, shown as #30ff10.
    QTest::keyClicks(green, QStringLiteral("255"));
    QCoreApplication::processEvents();  // the field's key releases
    QCoreApplication::processEvents();  // the selector's colour
    EXPECT_EQ(file().ledColor, 0x10FF30);
    EXPECT_EQ(hex(), QStringLiteral("#30ff10"));

    // Another program stores pure red with the speed effect off; the
    // mouse's report refreshes the page while it is shown.
    auto other = std::make_unique<MouseSettings>(file());
    other->ledColor = 0x0000FF;
    other->ledModes[0].speed = 0;
    ASSERT_TRUE(other->save(window->settingsPath()));
    // The lighting report makes the shown page reload: stored 0x0000FF reads as red 255, and speed
    // 0 disables the speed slider.
    platform::sendMessage(window.get(), msg::kMouseChanged, msg::kChangedLighting, 1);
    EXPECT_EQ(lighting->colourSelector()->currentColour(), 0x0000FFu);
    EXPECT_EQ(text(0), QStringLiteral("255"));
    EXPECT_EQ(text(1), QStringLiteral("0"));
    EXPECT_EQ(hex(), QStringLiteral("#ff0000"));
    EXPECT_FALSE(lighting->speedSlider()->isEnabled());
}

}  // namespace
