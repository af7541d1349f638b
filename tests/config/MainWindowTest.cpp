// The configuration window offscreen: ShowPage's table, the start-up and
// page selector flows, the messages from the service and the actions, and
// the keyboard rule.

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/ConfigPage.h"
#include "config/HelpLinks.h"
#include "config/LightingPage.h"
#include "config/PerformancePage.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "platform/StandardMessages.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowLink.h"
#include "xml/LanguageStrings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <string>

using namespace tx;
using common::MouseSettings;
using config::CQuenzaDlg;

namespace {

// Drives the configuration dialog through a test window fixture that opens it offscreen, then
// checks it from outside by clicking controls, pressing keys and sending or posting window
// messages. Results are read back from widget visibility and check state, from the settings file
// on disk, and from the fixture's records of opened addresses and message boxes. The
// message-handler tests compare each handler's return value with 0 or -1, and show that bad or
// unknown input leaves the file byte-for-byte unchanged. A fake service endpoint records what the
// dialog forwards, and a fake opener script on the PATH stands in for the desktop's.
constexpr int kPages[] = {config::kButtonPage, config::kMacroPage, config::kLightingPage,
                          config::kPerformancePage};

// Each test gets a freshly opened window; the helpers read state rather than change it, except
// click and send.
class MainWindowTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the test before its body runs, so no test ever runs against a
    // window that never became exposed.
    void SetUp() override {
        window.open();
        ASSERT_TRUE(window.exposed);
    }
    // Starts from defaults and then loads the file the window writes, so tests see what was saved
    // to disk rather than the window's in-memory settings.
    MouseSettings fileSettings() const {
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        s->load(window->settingsPath());
        return *s;
    }
    // The ASSERT returns only from this helper, so a missing widget marks the test failed but the
    // caller carries on.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Delivers the message to the dialog's handler and returns that handler's result; the tests
    // expect 0 for handled messages and -1 for action 13.
    int64_t send(uint32_t message, int64_t w = 0, int64_t l = 0) {
        return platform::sendMessage(window.get(), message, w, l);
    }
    // Needs every control of the page visible; a page with no controls counts as shown.
    bool pageShown(int id) const {
        for (QWidget* c : window->page(id)->controls()) {
            if (!c->isVisible()) {
                return false;
            }
        }
        return true;
    }
    // Not the negation of pageShown: a page with some controls visible and some hidden fails both
    // checks, which is why the tests call each where they mean it.
    bool pageHidden(int id) const {
        for (QWidget* c : window->page(id)->controls()) {
            if (c->isVisible()) {
                return false;
            }
        }
        return true;
    }

    // Declared before the window, so it is built first and destroyed after it.
    test::TestFolders folders;
    test::WindowFixture window;
};

TEST_F(MainWindowTest, StartsOnTheStartPageWithTheSkinFaceAndTitle) {
    EXPECT_EQ(window->currentPage(), config::kStartPage);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("TX90R4 Gaming Mouse"));
    EXPECT_EQ(window->size(), window->face().size());
    EXPECT_FALSE(window->face().isNull());
    // Existence alone is checked; the settings contents are tested through fileSettings below.
    EXPECT_TRUE(QFile::exists(window->settingsPath()));  // reload wrote every key
    EXPECT_EQ(window.button("Import")->GetText(), QStringLiteral("Import"));
    for (int page : kPages) {
        EXPECT_TRUE(window.selector(page)->isVisible());
        EXPECT_FALSE(window.title(page)->isVisible());
        EXPECT_TRUE(pageHidden(page));
        // Each page's hidden title carries the same text as its selector, so switching pages keeps
        // the caption the user clicked.
        EXPECT_EQ(window.title(page)->text(), window.selector(page)->GetText());
    }
    EXPECT_TRUE(window.button("startWebLink")->isVisible());
    EXPECT_FALSE(window.button("pageWebLink")->isVisible());
}

TEST_F(MainWindowTest, ShowPageFollowsTheTable) {
    for (int page : kPages) {
        SCOPED_TRACE(page);
        // Pages are entered straight from whichever page was shown last, not via the start page,
        // so each check also covers leaving the previous page.
        window->goToPage(page);
        for (int other : kPages) {
            EXPECT_FALSE(window.selector(other)->isVisible());
            EXPECT_EQ(window.title(other)->isVisible(), other == page);
            EXPECT_EQ(other == page ? pageShown(other) : pageHidden(other), true);
        }
        EXPECT_TRUE(window.selector(page)->GetCheck());
        // Only the button page keeps the start page's link; every other page swaps it for the page
        // link.
        const bool startLink = page == config::kButtonPage;
        EXPECT_EQ(window.button("startWebLink")->isVisible(), startLink);
        EXPECT_EQ(window.button("pageWebLink")->isVisible(), !startLink);
        // The macro page is the one page where Import, Export and Reset are disabled, though Reset
        // stays visible there too.
        const bool fileButtons = page != config::kMacroPage;
        EXPECT_EQ(window.button("Import")->isEnabled(), fileButtons);
        EXPECT_EQ(window.button("Export")->isEnabled(), fileButtons);
        EXPECT_EQ(window.button("Reset")->isEnabled(), fileButtons);
        EXPECT_TRUE(window.button("Reset")->isVisible());
    }
    // Going back to the start page must clear every selector's check and hide every title, not
    // just the current page's.
    window->ShowPage(config::kStartPage);
    for (int page : kPages) {
        EXPECT_FALSE(window.selector(page)->GetCheck());
        EXPECT_FALSE(window.title(page)->isVisible());
    }
}

TEST_F(MainWindowTest, BlankPageKeepsTheProfileButtonsAndShowsTheBackButton) {
    window->ShowPage(config::kButtonPage);
    // The blank page is entered from the button page, so the visible profile buttons and title
    // show what the switch left alone.
    ASSERT_EQ(send(msg::kShowBlankPage), 0);
    EXPECT_EQ(window->currentPage(), config::kBlankPage);
    EXPECT_TRUE(window->currentFace().isNull());
    config::ButtonPage* buttons = window->buttonPage();
    // Nine rows are checked, hidden like the macro shortcut while the profile controls stay.
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(buttons->row(i)->isVisible());
    }
    EXPECT_FALSE(buttons->macroShortcut()->isVisible());
    EXPECT_TRUE(buttons->profileButton(0)->isVisible());  // unchanged from the button page
    EXPECT_TRUE(buttons->label()->isVisible());
    EXPECT_TRUE(static_cast<QWidget*>(buttons->backButton())->isVisible());
    EXPECT_TRUE(pageHidden(config::kLightingPage));
    EXPECT_TRUE(window.title(config::kButtonPage)->isVisible());  // titles unchanged
    // The back button leads to the start page.
    click(buttons->backButton());
    EXPECT_EQ(window->currentPage(), config::kStartPage);
}

// The window opens on the start page with every page's controls made, but
// a page's pictures are decoded only when the page is first shown.
TEST_F(MainWindowTest, PagesDecodeTheirPicturesWhenFirstShown) {
    for (int page : kPages) {
        EXPECT_FALSE(window->page(page)->face().isDecoded()) << page;
    }
    for (int page : kPages) {
        click(window.selector(page));
        // The repaint makes sure the page has been painted once before isDecoded is read.
        window->repaint();
        EXPECT_TRUE(window->page(page)->face().isDecoded()) << page;
        EXPECT_FALSE(window->currentFace().isNull()) << page;
        // Returning to the start page each time means every selector is clicked from the start
        // page, where it is visible.
        click(window->page(page)->backButton());
    }
}

TEST_F(MainWindowTest, SelectorsBackButtonsAndTheMacroShortcutChangePages) {
    for (int page : kPages) {
        click(window.selector(page));
        EXPECT_EQ(window->currentPage(), page);
        // A differing cache key shows the page draws its own picture rather than the start page's
        // face.
        EXPECT_NE(window->currentFace().cacheKey(), window->face().cacheKey());
        click(window->page(page)->backButton());
        EXPECT_EQ(window->currentPage(), config::kStartPage);
    }
    click(window.selector(config::kButtonPage));
    // The shortcut is only reachable on the button page, so that page is entered first.
    click(window->buttonPage()->macroShortcut());
    EXPECT_EQ(window->currentPage(), config::kMacroPage);
    EXPECT_FALSE(window.button("Import")->isEnabled());
}

// The start page's "Support" link, F1 and the action 22 open the shipped
// help page; the edit pages' link opens the maker's address. When nothing
// can open it, a message box says so.
TEST_F(MainWindowTest, HelpAndWebLinkOpenWithTheDesktopHandlerOrSayTheyCannot) {
    const QUrl help = QUrl::fromLocalFile(config::HelpLinks::helpPath());
    ASSERT_TRUE(QFile::exists(help.toLocalFile()));
    const QUrl web = QUrl::fromUserInput(config::HelpLinks::makerWebAddress());
    struct Case {
        const char* name;
        std::function<void()> act;
        QUrl url;
        const char* failure;
    };
    const Case cases[] = {
        {"start page link", [&] { click(window.button("startWebLink")); }, help, "help page"},
        {"F1", [&] { QTest::keyClick(window.get(), Qt::Key_F1); }, help, "help page"},
        {"action 22", [&] { send(msg::kConfigAction, 0, 22); }, help, "help page"},
        {"page link",
         [&] {
             window->goToPage(config::kLightingPage);
             click(window.button("pageWebLink"));
             // Returning to the start page matters: the next case clicks startWebLink, which is
             // only visible there.
             window->goToPage(config::kStartPage);
         },
         web, "No web browser could open"},
    };
    // Each case runs with the fake opener succeeding and then failing; in both, the address is
    // attempted exactly once.
    for (bool opens : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (opens ? ", opens" : ", no handler"));
            window.opened.clear();
            window.boxes.clear();
            // Decides what the fixture's opener reports, so the failure path needs no real
            // desktop.
            window.openSucceeds = opens;
            c.act();
            EXPECT_EQ(window.opened, std::vector<QUrl>{c.url});
            if (opens) {
                EXPECT_TRUE(window.boxes.empty());
            } else {
                ASSERT_EQ(window.boxes.size(), 1u);
                EXPECT_TRUE(window.boxes[0].contains(QLatin1String(c.failure)))
                    << window.boxes[0].toStdString();
            }
        }
    }
}

// The desktop's own opener (xdg-open) on a desktop where nothing opens web
// pages: it starts, then ends with an error; the window says so with the
// address or the help page's path.
TEST_F(MainWindowTest, HelpSaysWhereToLookWhenTheDesktopOpenerFails) {
    // The script sits in the test's scratch folder and is put first on PATH below, so it is found
    // before any real opener.
    const QString fake = folders.scratch() + "/xdg-open";
    {
        QFile script(fake);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 3\n");  // xdg-open's "no tool to open it"
    }
    // Owner execute permission lets the shell run the script by name from PATH.
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folders.scratch().toLocal8Bit() + ":" + path);
    auto e = window.environment();
    // Clearing openUrl in a copy of the environment and reopening the window makes it use the
    // desktop's opener instead of the fixture's recorder.
    e.openUrl = {};
    window.open(e);
    const QString help = config::HelpLinks::helpPath();
    QTest::keyClick(window.get(), Qt::Key_F1);
    // EXPECT rather than ASSERT, and the reset and PATH restore come before the ASSERT below, so
    // PATH is put back even when the box never appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.boxes.empty(); }, 10000));
    window.reset();  // the opener goes back to the desktop's with the window
    qputenv("PATH", path);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_TRUE(window.boxes[0].contains(help)) << window.boxes[0].toStdString();
}

TEST_F(MainWindowTest, MouseChangesAreStoredAndSaved) {
    // A DPI stage report of 4 lands in both the top-level dpi and the current profile's group.
    EXPECT_EQ(send(msg::kMouseChanged, msg::kChangedDpiStage, 4), 0);
    MouseSettings s = fileSettings();
    EXPECT_EQ(s.dpi, 4);
    EXPECT_EQ(s.groups[s.profile].dpi, 4);

    send(msg::kMouseChanged, msg::kChangedProfile, 3);
    EXPECT_EQ(fileSettings().profile, 3);
    EXPECT_EQ(window->settings().profile, 3);

    const struct {
        int value, mode, on;
    } lighting[] = {{1, 3, 1}, {2, 4, 1}, {4, 2, 1}, {16, 2, 0}, {0, 1, 1}, {7, 1, 1}};
    for (const auto& l : lighting) {
        send(msg::kMouseChanged, msg::kChangedLighting, l.value);
        s = fileSettings();
        EXPECT_EQ(s.ledMode, l.mode) << l.value;
        EXPECT_EQ(s.ledStateOn, l.on) << l.value;
    }

    // Any other kind changes nothing.
    send(msg::kMouseChanged, 3, 1);
    EXPECT_EQ(fileSettings().profile, 3);
    // Mode 1 was saved by the last lighting row, value 7, so an unchanged 1 shows the unknown kind
    // 3 wrote nothing.
    EXPECT_EQ(fileSettings().ledMode, 1);
}

TEST_F(MainWindowTest, OutOfRangeMouseChangesWriteNothing) {
    // A known in-range profile 2 and stage 3 are set first, so any change made by a later report
    // is detectable.
    send(msg::kMouseChanged, msg::kChangedProfile, 2);
    send(msg::kMouseChanged, msg::kChangedDpiStage, 3);
    QFile file(window->settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const struct {
        int64_t kind, value;
    } reports[] = {
        {msg::kChangedDpiStage, 6},          {msg::kChangedDpiStage, 255},
        {msg::kChangedDpiStage, -1},         {msg::kChangedDpiStage, 0x100000004},
        {msg::kChangedProfile, 5},           {msg::kChangedProfile, -2147483648LL},
        {msg::kChangedProfile, 0x100000001}, {msg::kChangedProfile, -1},
    };
    for (const auto& r : reports) {
        // Each report is still handled, returning 0, while the file bytes and in-memory profile
        // and stage stay as before.
        EXPECT_EQ(send(msg::kMouseChanged, r.kind, r.value), 0);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == before) << r.kind << " " << r.value;
        file.close();
        EXPECT_EQ(window->settings().profile, 2) << r.kind << " " << r.value;
        EXPECT_EQ(window->settings().dpi, 3) << r.kind << " " << r.value;
    }
}

TEST_F(MainWindowTest, ActionsOfMessage40A) {
    // A fake service window in this process records what reaches it.
    test::MessageRecorder service;
    platform::WindowEndpoint endpoint(QString::fromLatin1(msg::kServiceTitle), &service);
    ASSERT_TRUE(endpoint.listen());

    // An unreadable file yields empty bytes, so the comparison after action 11 still shows whether
    // anything was written.
    const QByteArray before = [&] {
        QFile file(window->settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Button 7 and the polling rate are changed in memory only, then action 11 must put them back
    // to 100 and 2.
    window->settings().groups[window->settings().profile].buttons[7].code = 5;
    window->settings().pollingRate = 8;
    EXPECT_EQ(send(msg::kConfigAction, 0, 11), 0);  // defaults of the current profile
    const MouseSettings& s = window->settings();
    EXPECT_EQ(s.groups[s.profile].buttons[7].code, 100);
    EXPECT_EQ(s.pollingRate, 2);
    QFile after(window->settingsPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);     // nothing saved
    EXPECT_TRUE(service.messages.empty());  // nothing sent

    window->settings().acceleration = 9;
    // The acceleration set in memory must reach the file and the baseline, and exactly one
    // send-all message must reach the service.
    EXPECT_EQ(send(msg::kConfigAction, 0, 12), 0);  // SaveAndSendAll
    EXPECT_EQ(fileSettings().acceleration, 9);
    EXPECT_EQ(window->config().baseline().acceleration, 9);
    ASSERT_EQ(service.of(msg::kSendAll).size(), 1u);

    EXPECT_EQ(send(msg::kConfigAction, 0, 18), 0);
    EXPECT_EQ(send(msg::kConfigAction, 0, 20), 0);
    EXPECT_EQ(send(msg::kConfigAction, 0, 13), -1);
    // Still one message in total, so actions 18, 20 and 13 send nothing; 13 alone returns -1.
    EXPECT_EQ(service.messages.size(), 1u);
}

TEST_F(MainWindowTest, RefreshShowsProfileStageRateAndLighting) {
    // Looks up captions in the BUTTONPAGE section of the window's language file, so expectations
    // follow the language file, not fixed text.
    auto text = [this](const char* key) {
        return xml::GetLanguageString(window->LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                      QString::fromLatin1(key));
    };
    MouseSettings& s = window->settings();
    s.profile = 2;
    s.groups[2].dpi = 3;
    s.dpiStages[3].level = 9;
    s.pollingRate = 4;
    s.ledModes[0] = {0, 6, 0};
    s.ledStateOn = 0;
    s.ledMode = 3;
    s.groups[2].buttons[0].code = 64;  // CUT
    // Settings are written straight into memory and then one refresh redraws every page from them.
    window->RefreshPages();

    auto checked = [](QWidget* w) { return static_cast<controls::CBitmapBtn*>(w)->GetCheck(); };
    auto caption = [](QWidget* w) { return static_cast<controls::CBitmapBtn*>(w)->GetText(); };
    auto* buttons = window->buttonPage();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(checked(buttons->profileButton(i)), i == 2);
    }
    EXPECT_EQ(caption(buttons->row(0)), text("CUT"));
    // Row 1 was never set, yet its caption must be the validated default's.
    EXPECT_EQ(caption(buttons->row(1)), text("MENU"));  // validated default of button 2

    auto* performance =
        static_cast<config::PerformancePage*>(window->page(config::kPerformancePage));
    EXPECT_TRUE(checked(performance->stageButton(3)));
    EXPECT_FALSE(checked(performance->stageButton(0)));
    EXPECT_EQ(caption(performance->stageButton(3)),
              text("DPISTAGE") + QStringLiteral(" 4\r\n2500\r\n2500"));
    EXPECT_TRUE(checked(performance->rateButton(1)));  // code 4: 250 per second

    auto* lighting = static_cast<config::LightingPage*>(window->page(config::kLightingPage));
    EXPECT_TRUE(checked(lighting->offButton()));
    EXPECT_FALSE(checked(lighting->onButton()));
    EXPECT_FALSE(checked(lighting->speedButton()));
    EXPECT_EQ(static_cast<controls::CStaticTrans*>(lighting->percentLabel())->text(), "100");
    EXPECT_EQ(caption(lighting->modeButton()), text("LEDMODE3"));
    // Guards the comparison above, which two empty strings would pass.
    EXPECT_FALSE(text("LEDMODE3").isEmpty());

    // A lighting change made on the mouse: the page follows.
    send(msg::kMouseChanged, msg::kChangedLighting, 2);
    // Value 2 maps to mode 4 with the lights on, the same row as in MouseChangesAreStoredAndSaved.
    EXPECT_EQ(caption(lighting->modeButton()), text("LEDMODE4"));
    EXPECT_TRUE(checked(lighting->onButton()));
}

TEST(PageValues, DpiValuesAndPercentages) {
    const std::pair<int, int> dpi[] = {{1, 250},   {8, 2000}, {9, 2500},
                                       {12, 4000}, {0, 0},    {-1, -2500}};
    for (auto [level, value] : dpi) {
        // Level 0 gives 0 and level -1 gives -2500, so DpiValue rejects neither.
        EXPECT_EQ(config::PerformancePage::DpiValue(level), value) << level;
    }
    // As the mouse lights them: four brightnesses, the lowest lit.
    const std::pair<int, const char*> percent[] = {{1, "25"}, {2, "50"},  {3, "50"}, {4, "75"},
                                                   {5, "75"}, {6, "100"}, {7, "25"}, {-1, "25"}};
    // Levels 7 and -1 both read 25, so values outside 1 to 6 show the lowest brightness.
    for (auto [level, text] : percent) {
        EXPECT_EQ(config::LightingPage::percentOf(level), QString::fromLatin1(text)) << level;
    }
}

// Another process's WM_COMMAND finds a button only by the id the window
// gave it: an unknown id does nothing, whatever the lParam holds, even the
// address of one of the window's own buttons (once taken for that button).
TEST_F(MainWindowTest, ACommandFromAnotherProcessIsFoundByItsIdOnly) {
    namespace M = controls::msg;
    controls::CBitmapBtn* reset = window.button("Reset");
    ASSERT_NE(reset, nullptr);
    // Every box the dialog raises gets answer 2 and its text is kept in boxes, which the wait
    // below watches.
    window.boxAnswer = [](QWidget*, const QString&, const QString&) { return 2; };
    // The real address of the dialog's Reset button, used as lParam to show an address alone never
    // selects a button.
    const auto address = reinterpret_cast<int64_t>(static_cast<QWidget*>(reset));
    const QString title = QString::fromLatin1(msg::kConfigTitle);
    struct Case {
        const char* what;
        int64_t wParam, lParam;
    } const cases[] = {
        {"an unknown id with a button's address", M::makeLong(0x7FFF, M::BN_CLICKED), address},
        {"id 0 with a button's address", 0, address},
        {"the skin table's id of the button", M::makeLong(17, M::BN_CLICKED), address},
        {"an unknown id with a stray number", M::makeLong(1234, M::BN_CLICKED), 0x12345678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Posts queue the commands rather than running them here, so nothing can be checked until
        // the wait below.
        ASSERT_TRUE(platform::WindowLink::post(title, M::WM_COMMAND, c.wParam, c.lParam));
    }
    // The button's own id, posted after them, clicks it whatever the lParam:
    // once its question is asked, every command before it was handled.
    ASSERT_TRUE(platform::WindowLink::post(title, M::WM_COMMAND,
                                           M::makeLong(reset->controlId(), M::BN_CLICKED), 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.boxes.empty(); }, 5000));
    // Exactly one box means none of the four earlier commands reached Reset.
    EXPECT_EQ(window.boxes.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    // The window stays open on the start page after the question is answered 2.
    EXPECT_EQ(window->currentPage(), config::kStartPage);
}

TEST_F(MainWindowTest, UnplugAfterAReportRateChangeIsSwallowedOnce) {
    config::PerformancePage& performance = *window->performancePage();
    // Marks the performance page as waiting for one unplug, and the first unplug message clears
    // it.
    performance.expectUnplug();
    send(msg::kMouseUnplugged);
    EXPECT_FALSE(performance.unplugExpected());
    // A second unplug arrives with nothing expected and must leave the flag false rather than set
    // it again.
    send(msg::kMouseUnplugged);
    EXPECT_FALSE(performance.unplugExpected());
    // A click-count message is still handled with 0 after the unplugs.
    EXPECT_EQ(send(msg::kClickCounts, 1, 2), 0);
}

TEST_F(MainWindowTest, StageRecordsAreReadAgainOn4C8) {
    const QString path = window->settingsPath();
    common::DpiStageInfo stage{0, 11, 11, 11};
    // The record is written to the file only; the window's memory keeps its old stage until the
    // reload message.
    common::ProfileFile(path).WriteStruct(QStringLiteral("Setting"), QStringLiteral("DPI_INFO2"),
                                          &stage, sizeof stage);
    EXPECT_NE(window->settings().dpiStages[1].level, 11);
    send(msg::kReloadDpiStages);
    EXPECT_EQ(window->settings().dpiStages[1].level, 11);
}

// A second start and the tray's "open" bring the window back however it is
// left; the tray icon's click closes a window in view and brings back a
// minimised or hidden one.
TEST_F(MainWindowTest, BringToFrontRestoresTheWindowAndTheTrayClickClosesOnlyOneInView) {
    enum class Left { Shown, Minimised, Hidden };
    struct Case {
        const char* name;
        Left left;
        int64_t wParam;
        bool closes;
    };
    for (const Case& c : {
             Case{"open, minimised", Left::Minimised, 0, false},
             Case{"open, hidden", Left::Hidden, 0, false},
             Case{"open, shown", Left::Shown, 0, false},
             Case{"click, minimised", Left::Minimised, msg::kOrCloseWhenShown, false},
             Case{"click, hidden", Left::Hidden, msg::kOrCloseWhenShown, false},
             Case{"click, shown", Left::Shown, msg::kOrCloseWhenShown, true},
         }) {
        SCOPED_TRACE(c.name);
        // Each case first restores a normal shown window, so no case inherits the previous one's
        // state.
        window->showNormal();
        if (c.left == Left::Minimised) {
            window->showMinimized();
            ASSERT_TRUE(window->isMinimized());
        } else if (c.left == Left::Hidden) {
            window->hide();
        }
        // The spy is made per case after the window is put in place, so it counts only this
        // message's effect.
        QSignalSpy finished(window.get(), &QDialog::finished);
        EXPECT_EQ(send(msg::kBringToFront, c.wParam), 0);
        // Only the tray click on a window in view closes it; opening or clicking a minimised or
        // hidden window never does.
        EXPECT_EQ(finished.count(), c.closes ? 1 : 0);
        if (!c.closes) {
            EXPECT_FALSE(window->isMinimized());
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(MainWindowTest, EnterAndEscapeAreSwallowedAndCloseEndsTheDialog) {
    QSignalSpy finished(window.get(), &QDialog::finished);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Return);
    // Neither Escape nor Return ends the dialog.
    EXPECT_EQ(finished.count(), 0);
    send(platform::WM_CLOSE);
    ASSERT_EQ(finished.count(), 1);
    // A close message ends the dialog with IDOK, unlike the Close button below, which ends it with
    // IDCANCEL.
    EXPECT_EQ(finished.at(0).at(0).toInt(), CQuenzaDlg::IDOK);
}

TEST_F(MainWindowTest, CloseButtonCancels) {
    QSignalSpy finished(window.get(), &QDialog::finished);
    click(window.button("Close"));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), CQuenzaDlg::IDCANCEL);
}

}  // namespace
