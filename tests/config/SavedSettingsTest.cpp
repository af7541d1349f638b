// The window shows what is saved: changes other programs save appear
// without a message (but never in the middle of what the user is doing),
// a save that fails is refused with a message and nothing unsaved is shown
// or sent, and imports, exports and resets write what the file holds.
// Offscreen, with synthetic clicks on the real controls, the boxes and file
// dialogs answered through the modal seam, and a stand-in service window.

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "SuiteDriver.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/MacroSlots.h"
#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "common/SettingsBackups.h"
#include "common/WindowMessages.h"
#include "config/BackupNotice.h"
#include "config/CQuenzaDlg.h"
#include "config/LightingPage.h"
#include "config/MacroPage.h"
#include "config/PerformancePage.h"
#include "config/ServiceSender.h"
#include "config/SettingsWatch.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinLayout.h"
#include "config/macro/CListBoxEx.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>

using namespace tx;
using common::MacroBlock;
using common::MacroEvent;
using common::MacroFile;
using common::MacroList;
using common::MouseSettings;
namespace K = controls::layout::macro;

namespace {

// Makes every write of a file fail while it lives, as a full disk or a
// read-only folder does, for root too: writers replace the file by rename
// of one temporary name, and a folder with something in it stands there.
class BlockedWrites {
public:
    // The blocked name is the file's folder, a dot, the file name and ".tx90r4-tmp"; for
    // ".../GamingMouse/Mouse.ini" that is ".../GamingMouse/.Mouse.ini.tx90r4-tmp". The entry
    // "inside" keeps that folder non-empty, so it cannot be replaced or removed as an empty folder
    // while the object lives.
    explicit BlockedWrites(const QString& file)
        : temporary_(QFileInfo(file).absolutePath() + QStringLiteral("/.") +
                     QFileInfo(file).fileName() + QStringLiteral(".tx90r4-tmp")) {
        QDir().mkpath(temporary_ + QStringLiteral("/inside"));
    }
    // Removing the folder and its entry makes writes work again when the scope ends; the tests
    // rely on this for the change they make after each blocked block.
    ~BlockedWrites() { QDir(temporary_).removeRecursively(); }
    // Copies are refused because each copy would remove the same folder, and the first to go would
    // unblock writes while the other still lives.
    BlockedWrites(const BlockedWrites&) = delete;
    BlockedWrites& operator=(const BlockedWrites&) = delete;

private:
    QString temporary_;
};

// The cast is unchecked: only pass widgets that really are CBitmapBtn.
bool checked(QWidget* button) {
    return static_cast<controls::CBitmapBtn*>(button)->GetCheck();
}

class SavedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settingsPath = folders.configHome() + QStringLiteral("/TX90R4/GamingMouse/Mouse.ini");
        macroFolder = folders.configHome() + QStringLiteral("/TX90R4/GamingMouse/Macro/");
        QDir().mkpath(macroFolder);
        // The lambda reads `chosen` when a dialog asks, so a test sets it just before clicking
        // Import or Export.
        window.files = [this](QWidget*, const controls::Modal::FileRequest&) { return chosen; };
        // The endpoint listens under the service title before any window opens, so every send has
        // a receiver that `sent()` can inspect.
        service = std::make_unique<platform::WindowEndpoint>(
            QString::fromLatin1(msg::kServiceTitle), &serviceWindow);
        ASSERT_TRUE(service->listen());
    }
    // Button 4 of profile 1 plays "Keep" (two events), before the window opens.
    void keepMacro() {
        // Index 3 of group 0 is button 4 of profile 1; the settings, the macro file and the name
        // list are all written before `open()`, so the window starts with them.
        auto s = std::make_unique<MouseSettings>();
        s->setShippedDefaults();
        common::MacroSlots::assign(s->groups[0].buttons[3], 3, QStringLiteral("Keep"), 0,
                                   common::MacroSlots::kRunOnce, 0);
        ASSERT_TRUE(s->save(settingsPath));
        // A key press and its release: the two events that later checks count as the file's
        // contents.
        writeMacro(QStringLiteral("Keep"), {MacroEvent::key(4, true), MacroEvent::key(4, false)});
        ASSERT_TRUE(MacroList(settingsPath).add(QStringLiteral("Keep")));
    }
    void writeMacro(const QString& name, const std::vector<MacroEvent>& events) {
        // The block starts zeroed; only the first events.size() entries are filled, and that size
        // is written as the count.
        MacroBlock block{};
        std::copy(events.begin(), events.end(), block.events);
        ASSERT_TRUE(MacroFile::write(macroFolder + name + ".macro", int(events.size()), 0, block));
    }
    // The page pointers are taken only after the window is open; tests that use `lighting`,
    // `performance` or `macro` must call this first.
    void open() {
        window.open();
        ASSERT_TRUE(window.exposed);
        lighting = static_cast<config::LightingPage*>(window->page(config::kLightingPage));
        performance = window->performancePage();
        macro = window->macroPage();
    }
    // Pages change only through their selector control, as a user does, and the assert proves the
    // click took effect.
    void show(int page) {
        test::clickControl(window.selector(page));
        ASSERT_EQ(window->currentPage(), page);
    }
    // A hidden or disabled control would swallow the click silently, so the test fails here
    // instead.
    void click(QWidget* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible() && control->isEnabled());
        test::clickControl(control);
    }
    // Layout controls of the macro page are mapped to their widgets, which needs `macro` set by
    // `open()`.
    void click(const controls::layout::Control& control) { click(macro->widgetFor(control)); }
    // Items are found by id, not by position, in whatever menu the window has open; an id absent
    // from it fails the test.
    void pick(int id) {
        controls::CBmpMenu* menu = window->openMenu();
        ASSERT_NE(menu, nullptr);
        for (size_t i = 0; i < menu->items().size(); ++i) {
            if (menu->items()[i].id == id) {
                click(menu->itemButton(int(i)));
                return;
            }
        }
        FAIL() << "no item " << id;
    }
    // Another program (tx90r4ctl, the ratbag interface) changes a setting.
    void elsewhere(const std::function<common::MouseConfig::Outcome(common::MouseConfig&)>& act) {
        common::MouseConfig other(settingsPath);
        other.read();
        ASSERT_TRUE(act(other).saved);
    }
    // Defaults first, then the file, so keys the file lacks read as defaults.
    std::unique_ptr<MouseSettings> file(const QString& path) const {
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        s->load(path);
        return s;
    }
    // What reached the service, the footer's questions apart.
    std::vector<uint32_t> sent() {
        window->serviceSender().flush();
        QApplication::processEvents();
        std::vector<uint32_t> out;
        for (const auto& m : serviceWindow.messages) {
            if (m.message != msg::kLinkServed) {
                out.push_back(m.message);
            }
        }
        serviceWindow.messages.clear();
        return out;
    }
    // The rows of the macro page's event list, as shown.
    QStringList events() const {
        QStringList out;
        for (int i = 0; i < macro->eventList()->GetCount(); ++i) {
            out << macro->eventList()->GetText(i);
        }
        return out;
    }
    config::SettingsWatch& watch() const { return window->settingsWatch(); }
    // Runs the event loop until the watcher took in every change it was told of.
    bool settled(int changesBefore) {
        return test::pumpUntil(
            [&] { return watch().changesSeen() > changesBefore && !watch().pending(); });
    }
    // The text the fixture records for a refused save: "Warning|" and the skin's SAVEFAILED text
    // with the path filled in.
    QString failedBox(const QString& path) const {
        return QStringLiteral("Warning|") +
               controls::SkinGlobals::text("DIALOGS", "SAVEFAILED").arg(path);
    }

    test::TestFolders folders;
    QString settingsPath, macroFolder, chosen;
    test::MessageRecorder serviceWindow;
    std::unique_ptr<platform::WindowEndpoint> service;
    test::WindowFixture window;
    config::LightingPage* lighting = nullptr;
    config::PerformancePage* performance = nullptr;
    config::MacroPage* macro = nullptr;
};

// ---- every front end sees every change ------------------------------------

TEST_F(SavedSettingsTest, AnotherProgramsSaveIsShownAndExportedWithoutAMessage) {
    // The macro is written before the window opens, so the lighting page starts with the LED on.
    keepMacro();
    open();
    show(config::kLightingPage);
    ASSERT_TRUE(checked(lighting->onButton()));

    // The export right after another program's save writes what is saved.
    elsewhere([](auto& m) { return m.setLedColour(0x00FF00); });
    // No event loop runs between the other save and the export, so the export itself must take the
    // colour from the file.
    chosen = folders.scratch() + QStringLiteral("/Now.prof");
    click(window.button("Export"));
    EXPECT_EQ(file(chosen)->ledColor, 0x00FF00);

    // Switching the LED off elsewhere must appear as the off button checked; the colour taken in
    // by the export stays.
    elsewhere([](auto& m) { return m.setLedOn(false); });
    EXPECT_TRUE(test::pumpUntil([&] { return checked(lighting->offButton()); }));
    EXPECT_FALSE(checked(lighting->onButton()));
    EXPECT_EQ(window->settings().ledColor, 0x00FF00);

    // A macro file rewritten elsewhere, and a macro added to the list.
    show(config::kMacroPage);
    ASSERT_EQ(events().size(), 2);
    // Rewriting the file to one event shrinks the shown list from two rows to one.
    writeMacro(QStringLiteral("Keep"), {MacroEvent::key(5, true)});
    EXPECT_TRUE(test::pumpUntil([&] { return events().size() == 1; }));
    writeMacro(QStringLiteral("Other"), {});
    ASSERT_TRUE(MacroList(settingsPath).add(QStringLiteral("Other")));
    // The added name appears in the list while the selected macro stays "Keep".
    EXPECT_TRUE(test::pumpUntil([&] {
        return macro->editor().names() == QStringList({"Keep", "Other"});
    }));
    EXPECT_EQ(macro->editor().name(), QStringLiteral("Keep"));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(sent().empty()) << "showing another program's change sends nothing";
}

// The window's own saves still count as changes seen but must not cause a reload.
TEST_F(SavedSettingsTest, OwnSavesAreNotReloadedAndABusyWindowWaits) {
    keepMacro();
    open();
    show(config::kPerformancePage);
    // Taken before each click so `settled` waits for that click's save to be seen.
    int seen = watch().changesSeen();
    click(performance->stageButton(3));
    ASSERT_EQ(file(settingsPath)->dpi, 3);
    ASSERT_TRUE(settled(seen));
    show(config::kMacroPage);
    seen = watch().changesSeen();
    click(K::kInsertMouse);
    pick(config::MacroPage::kClick);
    ASSERT_TRUE(settled(seen));
    EXPECT_EQ(watch().reloads(), 0) << "the window's own saves are no reason to reload";

    // While recording, another program's change waits; the recording goes on.
    click(K::kRecord);
    // 0x41 posted as a hooked key is recorded as the event "A".
    platform::postMessage(window.get(), controls::msg::kHookKey, 0x41, 0);
    QApplication::processEvents();
    elsewhere([](auto& m) { return m.setLedOn(false); });
    // check() declines while recording and leaves the change pending; the LED stays on until Stop.
    EXPECT_FALSE(watch().check());
    EXPECT_TRUE(watch().pending()) << "it looks again later";
    EXPECT_EQ(window->settings().ledStateOn, 1);
    EXPECT_TRUE(macro->editor().recording());
    EXPECT_EQ(events(), QStringList{"A"});
    click(K::kStop);
    EXPECT_TRUE(test::pumpUntil([&] { return window->settings().ledStateOn == 0; }));
    int count = -1;
    // Only the count is read; one event means the recording, not the earlier contents, was saved.
    MacroFile::read(macroFolder + "Keep.macro", &count, nullptr, nullptr);
    EXPECT_EQ(count, 1) << "the recording is saved";

    // While a dialog is open (the rename dialog) the same.
    bool waited = false;
    // The hook runs with the dialog shown, so the change arrives and is checked while it is open;
    // 2 becomes the dialog's result.
    window.dialogs = [&](QDialog& dialog) {
        dialog.show();
        elsewhere([](auto& m) { return m.setLedOn(true); });
        waited = !watch().check() && window->settings().ledStateOn == 0;
        return 2;
    };
    click(K::kRename);
    EXPECT_TRUE(waited);
    // Once the dialog closes, the waiting change is shown.
    EXPECT_TRUE(test::pumpUntil([&] { return window->settings().ledStateOn == 1; }));
}

// ---- a save that failed is never shown as done ----------------------------

TEST_F(SavedSettingsTest, AFailedSaveIsRefusedShownAsSavedAndNotSent) {
    open();
    show(config::kLightingPage);
    {
        // Only the settings file is blocked in this scope; it ends before the final click.
        BlockedWrites blocked(settingsPath);
        click(lighting->offButton());
        ASSERT_EQ(window.boxes, std::vector<QString>{failedBox(settingsPath)});
        EXPECT_TRUE(checked(lighting->onButton()));
        EXPECT_FALSE(checked(lighting->offButton()));
        EXPECT_EQ(window->settings().ledStateOn, 1);
        // Window, buttons and file all still say on: the refused change is shown nowhere.
        EXPECT_EQ(file(settingsPath)->ledStateOn, 1);
        EXPECT_TRUE(sent().empty());

        // A whole import likewise: the window keeps the file's settings.
        auto other = std::make_unique<MouseSettings>();
        other->setShippedDefaults();
        other->pollingRate = 8;
        chosen = folders.scratch() + QStringLiteral("/Other.prof");
        ASSERT_TRUE(other->save(chosen));
        click(window.button("Import"));
        // The import adds a second refusal box after the first.
        ASSERT_EQ(window.boxes.size(), 2u);
        EXPECT_EQ(window.boxes[1], failedBox(settingsPath));
        EXPECT_EQ(window->settings().pollingRate, file(settingsPath)->pollingRate);
        EXPECT_NE(window->settings().pollingRate, 8);
        EXPECT_TRUE(sent().empty());
    }
    // Writable again, the next change is saved and sent, and only it.
    click(lighting->offButton());
    EXPECT_EQ(file(settingsPath)->ledStateOn, 0);
    EXPECT_NE(file(settingsPath)->pollingRate, 8);
    EXPECT_EQ(sent(), std::vector<uint32_t>{msg::kWriteLighting});
}

TEST_F(SavedSettingsTest, AMacroThatCannotBeWrittenLeavesNoFileAndIsNotSent) {
    keepMacro();
    open();
    show(config::kMacroPage);
    {
        // "New macro" with the name list unwritable: no orphan file.
        BlockedWrites blocked(settingsPath);
        // The name list cannot be written, so no new macro file may remain either.
        click(K::kNew);
        ASSERT_EQ(window.boxes, std::vector<QString>{failedBox(settingsPath)});
        EXPECT_EQ(QDir(macroFolder).entryList({"*.macro"}), QStringList{"Keep.macro"});
        EXPECT_EQ(MacroList(settingsPath).names(), QStringList{"Keep"});
        EXPECT_EQ(macro->editor().name(), QStringLiteral("Keep"));
    }
    {
        // An edit of a macro a button plays, its file unwritable.
        BlockedWrites blocked(macroFolder + QStringLiteral("Keep.macro"));
        // Now only Keep.macro is blocked; the edit is refused and the list shows the file's two
        // events.
        click(K::kInsertMouse);
        pick(config::MacroPage::kClick);
        ASSERT_EQ(window.boxes.size(), 2u);
        EXPECT_EQ(window.boxes[1], failedBox(macroFolder + QStringLiteral("Keep.macro")));
        EXPECT_EQ(events().size(), 2) << "the file's events";
        EXPECT_EQ(macro->countText(), QStringLiteral("2"));
        EXPECT_TRUE(sent().empty());
    }
    // Unblocked, the same insert goes through: from two events to six, sent as one macro write.
    click(K::kInsertMouse);
    pick(config::MacroPage::kClick);
    EXPECT_EQ(events().size(), 6);
    EXPECT_EQ(sent(), std::vector<uint32_t>{msg::kWriteMacro});
}

// ---- imports and resets ---------------------------------------------------

TEST_F(SavedSettingsTest, AnImportWithMoreMacrosThanSlotsSwitchesTheRestOffAndSaysSo) {
    open();
    auto many = std::make_unique<MouseSettings>();
    many->setShippedDefaults();
    // m 0–4 go to profile 0, buttons 3–7; m 5–8 to profile 1, buttons 3–6. M8 (m=7) lands on
    // profile 1 button 5 and M9 (m=8) on button 6.
    for (int m = 0; m < 9; ++m) {
        const int profile = m / 5;
        const int button = 3 + m % 5;
        common::MacroSlots::assign(many->groups[profile].buttons[button], button,
                                   QStringLiteral("M%1").arg(m + 1), m,
                                   common::MacroSlots::kRunOnce, 0);
    }
    chosen = folders.scratch() + QStringLiteral("/Many.prof");
    ASSERT_TRUE(many->save(chosen));
    click(window.button("Import"));

    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_TRUE(window.boxes[0].startsWith(QStringLiteral("Warning|")));
    EXPECT_TRUE(window.boxes[0].contains(QStringLiteral("\"M8\", \"M9\"")))
        << window.boxes[0].toStdString();
    const auto saved = file(settingsPath);
    // Seven macros keep their slots; the last two, M8 and M9, are switched off, while M7 on
    // profile 1 button 4 stays a macro.
    EXPECT_EQ(common::MacroSlots::order(*saved),
              QStringList({"M1", "M2", "M3", "M4", "M5", "M6", "M7"}));
    EXPECT_EQ(saved->groups[1].buttons[5].code, common::kCodeOff);
    EXPECT_EQ(saved->groups[1].buttons[6].code, common::kCodeOff);
    EXPECT_EQ(saved->groups[1].buttons[4].code, common::kCodeMacro);
    // The window holds exactly the groups that were saved.
    EXPECT_EQ(std::memcmp(saved->groups, window->settings().groups, sizeof saved->groups), 0);
    EXPECT_EQ(sent(), std::vector<uint32_t>{msg::kSendAll});
}

TEST_F(SavedSettingsTest, ResetKeepsTheClickCountsSavedMeanwhile) {
    open();
    // Counts written after the window opened must survive the reset.
    ASSERT_TRUE(MouseSettings::writeClickCounts(settingsPath, 42, 7));
    click(window.button("Reset"));
    // The fixture answers the one warning box with OK.
    ASSERT_EQ(window.boxes.size(), 1u);  // WARN1, answered OK
    const auto saved = file(settingsPath);
    EXPECT_EQ(saved->leftCount, 42);
    EXPECT_EQ(saved->rightCount, 7);
    EXPECT_EQ(saved->dpiStages[0].level, 3);
    EXPECT_EQ(sent(), std::vector<uint32_t>{msg::kSendAll});
}

// ---- a backup the service made ----------------------------------------------

TEST_F(SavedSettingsTest, TheServicesBackupIsNoticedAndRestoredWithOneClick) {
    keepMacro();
    open();
    config::BackupNotice& notice = *window->backupNotice();
    EXPECT_FALSE(notice.shown());
    // The service keeps the user's files, then takes the mouse's settings.
    const common::SettingsBackups backups(QFileInfo(settingsPath).absolutePath() + u'/');
    ASSERT_FALSE(backups.make(QStringLiteral("the mouse held other settings")).isEmpty());
    const int colour = window->settings().ledColor;
    elsewhere([](auto& m) { return m.setLedColour(0x123456); });
    writeMacro(QStringLiteral("Keep"), {});
    // The message tells the window the service made a backup; the change made elsewhere is already
    // shown.
    platform::sendMessage(window.get(), msg::kMouseChanged, msg::kChangedBackup, 12);
    ASSERT_TRUE(notice.shown());
    EXPECT_TRUE(notice.line()->isVisible());
    EXPECT_FALSE(notice.line()->text().isEmpty());
    EXPECT_EQ(window->settings().ledColor, 0x123456);
    // Discards what was sent so far, so the restore's sends are checked alone.
    sent();

    click(window.button("Restore"));
    EXPECT_FALSE(notice.shown());
    EXPECT_EQ(file(settingsPath)->ledColor, colour);
    EXPECT_EQ(window->settings().ledColor, colour);
    int count = -1;
    MacroFile::read(macroFolder + "Keep.macro", &count, nullptr, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sent(), std::vector<uint32_t>{msg::kSendAll});
    // The front entry is the backup the restore made, holding the colour it replaced.
    ASSERT_EQ(backups.list().size(), 2) << "what the restore replaced is kept too";
    EXPECT_EQ(file(backups.list().front().folder + "Mouse.ini")->ledColor, 0x123456);
    EXPECT_TRUE(window.boxes.empty());
}

}  // namespace
