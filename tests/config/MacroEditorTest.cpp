// The macro page's state and operations without widgets: recording with an
// injected clock, the insert, move, clipboard and edit operations, and the
// macro file operations (new, rename, delete, import, export).

#include "ManualClock.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/PendingChanges.h"
#include "config/macro/MacroEditor.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <functional>

using namespace tx;
using common::MacroBlock;
using common::MacroEvent;
using common::MacroFile;
using common::MacroList;
using macro::MacroEditor;
using macro::MacroItem;

namespace {

constexpr int kA = 0x41, kB = 0x42;  // virtual keys; HID usages 4 and 5
// Flags 0 mark a press and 128 a release. The recording cases also show 1 acting as a press, 129
// as a release and 32 as neither.
constexpr int kPress = 0, kRelease = 128;

// The list as one line: "+A" pressed, "-A" released, "~..." movement, plain
// texts as they are.
std::string listOf(const MacroEditor& e) {
    std::string out;
    for (const MacroItem& item : e.items()) {
        if (!out.empty()) {
            out += " | ";
        }
        out += item.kind == MacroItem::kPressed    ? "+"
               : item.kind == MacroItem::kReleased ? "-"
               : item.kind == MacroItem::kMovement ? "~"
                                                   : "";
        out += item.text.toStdString();
    }
    return out;
}

class MacroEditorTest : public ::testing::Test {
protected:
    // The clock is injected so that the pauses between keystrokes are exact. The save notifier
    // records the macro number passed with each notification.
    void SetUp() override {
        editor.setClock(clock);
        editor.setSaveNotifier([this](int n) { told.push_back(n); });
    }

    // A macro file in the folder, in the name list, loaded.
    void makeMacro(const QString& name, std::vector<MacroEvent> events, int loop = 0) {
        // The events fill the block from slot 0, and the file's count is the number of events
        // given. The name is added to the list before it is loaded, so the macro has a number.
        MacroBlock block{};
        std::copy(events.begin(), events.end(), block.events);
        QDir().mkpath(folder);
        ASSERT_TRUE(
            MacroFile::write(MacroFile::path(folder, name), int(events.size()), loop, block));
        ASSERT_TRUE(MacroList(settings).add(name));
        editor.readNames();
        editor.loadName(name);
    }
    void keys(std::initializer_list<std::tuple<int, int, int>> strokes) {
        // Each tuple advances the clock by its wait before the keystroke, so the wait is the pause
        // since the previous keystroke.
        for (auto [wait, key, flags] : strokes) {
            clock.advance(wait);
            editor.keystroke(key, flags);
        }
    }
    int fileCount(const QString& name) {
        // Stays -1 when the file cannot be read.
        int count = -1;
        MacroFile::read(MacroFile::path(folder, name), &count, nullptr, nullptr);
        return count;
    }

    test::TestFolders folders;
    QString folder = folders.configHome() + QStringLiteral("/Macro/");
    QString settings = folders.configHome() + QStringLiteral("/Mouse.ini");
    test::ManualClock clock;
    MacroEditor editor{{settings, folder, test::binDir() + QStringLiteral("/Strings.xml")}};
    std::vector<int> told;
};

// ---- recording --------------------------------------------------------------

TEST_F(MacroEditorTest, RecordingTurnsKeystrokesIntoEventsAndPauses) {
    // Pauses are stored in 10 ms units, rounded down. 95 ms becomes 90 MS, 9 ms becomes 0 and is
    // dropped, and 80000 ms is capped at 6553 units, shown as 65530 MS. A repeated press of a held
    // key adds nothing, so the pause runs from the first press: 30 + 30 + 40 = 100. Mode 2 records
    // no pauses. Mode 1 writes the delay box instead, raised from 5 to 10. A keystroke that is
    // neither press nor release still adds its pause.
    struct Case {
        const char* what;
        int mode;
        int delayBox;
        std::vector<std::tuple<int, int, int>> strokes;  // wait ms, key, flags
        std::string list;
        int delayBoxAfter;
    } cases[] = {
        {"95 ms press-release", 0, 0, {{0, kA, kPress}, {95, kA, kRelease}}, "+A | 90 MS | -A", 0},
        {"held key repeats its press",
         0,
         0,
         {{0, kA, kPress}, {30, kA, kPress}, {30, kA, kPress}, {40, kA, kRelease}},
         "+A | 100 MS | -A",
         0},
        // The item shows what is stored: units of 10 ms, at most 6553.
        {"80 s pause", 0, 0, {{5, kA, kPress}, {80000, kA, kRelease}}, "+A | 65530 MS | -A", 0},
        {"no delays",
         2,
         0,
         {{0, kA, kPress}, {95, kA, kRelease}, {20, kB, kPress}},
         "+A | -A | +B",
         0},
        {"fixed delay below 10",
         1,
         5,
         {{0, kA, kPress}, {300, kA, kRelease}, {7, kB, 1}},
         "+A | 10 MS | -A | 10 MS | +B",
         10},
        {"neither press nor release", 0, 0, {{0, kA, kPress}, {50, kB, 32}}, "+A | 50 MS", 0},
        {"pause under 10 ms", 0, 0, {{0, kA, kPress}, {9, kA, 129}}, "+A | -A", 0},
    };
    // One editor serves all the cases. The expected lists show that each startRecording begins
    // with an empty list, and stopRecording ends the case.
    for (const Case& c : cases) {
        editor.setDelayMode(c.mode);
        editor.setDelayValue(c.delayBox);
        editor.startRecording();
        for (auto [wait, key, flags] : c.strokes) {
            clock.advance(wait);
            editor.keystroke(key, flags);
        }
        EXPECT_EQ(listOf(editor), c.list) << c.what;
        EXPECT_EQ(editor.delayValue(), c.delayBoxAfter) << c.what;
        // Recording leaves the selection on the last item.
        EXPECT_EQ(editor.selected(), editor.count() - 1) << c.what;
        editor.stopRecording();
    }
}

TEST_F(MacroEditorTest, RecordedEventsAreStoredAsTheMouseNeedsThem) {
    makeMacro("m", {});
    editor.startRecording();
    keys({{0, kA, kPress}, {95, kA, kRelease}, {80000, 0x5B, kPress}});
    const MacroEvent* e = editor.block().events;
    // Delays are stored as 10 ms units over two bytes, low byte first: 9, 0 for 90 ms, and 0x99,
    // 0x19 for 6553 units, that is 65530 ms.
    EXPECT_EQ((std::array{e[0].kind, e[0].a}), (std::array<uint8_t, 2>{0x84, 0x04}));
    EXPECT_EQ((std::array{e[1].kind, e[1].a, e[1].b}), (std::array<uint8_t, 3>{0x06, 9, 0}));
    EXPECT_EQ((std::array{e[3].kind, e[3].a, e[3].b}), (std::array<uint8_t, 3>{0x06, 0x99, 0x19}));
    EXPECT_EQ(e[4].a, 0xE3);  // left Windows
    EXPECT_EQ(editor.items()[4].text, QStringLiteral("Left Windows"));
    // makeMacro wrote an empty file, and the recorded events reach it only when stopRecording
    // runs.
    EXPECT_EQ(fileCount("m"), 0);  // written when the recording stops
    editor.stopRecording();
    EXPECT_EQ(fileCount("m"), 5);
    // totalDelay adds up the stored delays in milliseconds.
    EXPECT_EQ(editor.totalDelay(), 90 + 65530);

    editor.loadName("m");  // the stored units read back
    // Read back from the file, the key's text is "Win" instead of the "Left Windows" shown while
    // recording.
    EXPECT_EQ(listOf(editor), "+A | 90 MS | -A | 65530 MS | +Win");
}

TEST_F(MacroEditorTest, RecordingStopsTakingKeysAtItsLimit) {
    makeMacro("full", std::vector<MacroEvent>(56, MacroEvent::key(4, true)));
    editor.startInsertRecording();  // keeps the events, inserts after the last
    keys({{0, kB, kPress}});        // no pause before the first keystroke
    EXPECT_EQ(editor.count(), 57);
    keys({{20, kB, kRelease}});  // a pause and a key: 59
    EXPECT_EQ(editor.count(), 59);
    EXPECT_EQ(editor.items()[57].text, QStringLiteral("20 MS"));
    EXPECT_EQ(editor.items()[58], (MacroItem{MacroItem::kReleased, QStringLiteral("B")}));
    // At 59 items, a pause and a key would make 61 against the block's limit of 60, and neither is
    // added on its own.
    keys({{20, kA, kPress}, {20, kA, kRelease}});
    EXPECT_EQ(editor.count(), 59);
}

TEST_F(MacroEditorTest, InsertRecordingKeepsItsOrderAfterTheSelection) {
    makeMacro("m", {MacroEvent::key(4, true), MacroEvent::key(4, false)});
    // Selecting row 0 makes the recording insert right after +A, ahead of -A.
    editor.select(0);
    editor.setDelayMode(MacroEditor::kNoDelays);
    editor.startInsertRecording();
    keys({{0, kB, kPress}, {10, kB, kRelease}});
    EXPECT_EQ(listOf(editor), "+A | +B | -B | -A");
    // The selection follows the last inserted item.
    EXPECT_EQ(editor.selected(), 2);
    EXPECT_TRUE(editor.recording());
    editor.stopRecording();
    editor.keystroke(kA, kPress);  // not recording: ignored
    EXPECT_EQ(editor.count(), 4);
}

// ---- inserting, moving, clipboard ---------------------------------------------------

TEST_F(MacroEditorTest, MouseCommandsFollowTheDelayModeAndSelection) {
    // In mode 0, a click or movement inserted after a key gets a 10 ms delay before it and one
    // after or between its parts; mode 2 adds none. With nothing selected, the items are appended
    // without the leading delay. A button insert leaves the selection where it was, while a
    // movement selects the last item it inserted, here 4 or 2.
    struct Case {
        const char* what;
        int mode;
        int select;
        bool move;
        std::string list;
        int selectedAfter;
    } cases[] = {
        {"click after a key, mode 0", 0, 1, false,
         "+A | -A | 10 MS | +Left click | 10 MS | -Left click", 1},
        {"click after a key, mode 2", 2, 1, false, "+A | -A | +Left click | -Left click", 1},
        {"click with nothing selected", 0, -1, false, "+A | -A | +Left click | 10 MS | -Left click",
         -1},
        {"click at the start", 2, 0, false, "+A | +Left click | -Left click | -A", 0},
        {"move down after a key", 0, 1, true, "+A | -A | 10 MS | ~Move down : 10 | 10 MS", 4},
        {"move down, nothing selected", 0, -1, true, "+A | -A | ~Move down : 10", 2},
    };
    for (const Case& c : cases) {
        makeMacro(c.what, {MacroEvent::key(4, true), MacroEvent::key(4, false)});
        editor.setDelayMode(c.mode);
        editor.select(c.select);
        if (c.move) {
            editor.insertMovement(0, 10);
        } else {
            editor.insertButton(1);
        }
        EXPECT_EQ(listOf(editor), c.list) << c.what;
        EXPECT_EQ(editor.selected(), c.selectedAfter) << c.what;
        // Every insert saves, so the file's count matches the list.
        EXPECT_EQ(fileCount(c.what), editor.count()) << c.what;
    }
}

TEST_F(MacroEditorTest, MovementAfterADelayTellsTheServiceTheMacrosNumber) {
    // "first" is listed before "second", so "second" has number 1, which is the value the notifier
    // receives.
    makeMacro("first", {});
    makeMacro("second", {MacroEvent::key(4, true), MacroEvent::delay(50)});
    editor.select(1);
    // The selected item is a delay, so the movement gets no leading delay, only the trailing 10
    // MS.
    editor.insertMovement(0, 10);
    EXPECT_EQ(listOf(editor), "+A | 50 MS | ~Move down : 10 | 10 MS");
    EXPECT_EQ(told, std::vector<int>{1});
    // Editing the step rewrites both the shown text and the stored byte, and the save notifies
    // again.
    editor.setMovementStep(2, 120);
    EXPECT_EQ(editor.items()[2].text, QStringLiteral("Move down : 120"));
    EXPECT_EQ(editor.block().events[2].b, 120);
    EXPECT_EQ(told, (std::vector<int>{1, 1}));
}

TEST_F(MacroEditorTest, EverySaveTellsTheService) {
    // Each edit that writes the file must reach the mouse, not only
    // movements.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"button insert", [&] { editor.insertButton(4); }},
        {"copy and paste",
         [&] {
             editor.copy();
             editor.paste();
         }},
        {"cut", [&] { editor.cut(); }},
        {"delete", [&] { editor.deleteEvent(); }},
        {"move up", [&] { editor.moveUp(); }},
        {"move down",
         [&] {
             editor.select(0);
             editor.moveDown();
         }},
        {"delay edit", [&] { editor.setDelay(1, 200); }},
        {"loop toggle", [&] { editor.toggleLoop(); }},
        {"loop value", [&] { editor.setLoopValue(9); }},
        {"recording",
         [&] {
             editor.startRecording();
             keys({{0, kA, kPress}});
             editor.stopRecording();
         }},
    };
    // "first" takes number 0, so each fresh "second" is listed at 1. Removing "second" after each
    // edit frees that number for the next round.
    makeMacro("first", {});
    for (const auto& [what, edit] : edits) {
        makeMacro("second", {MacroEvent::key(4, true), MacroEvent::delay(50)});
        // Row 1, the delay, is the item that the cut, delete, copy and move-up edits act on.
        editor.select(1);
        told.clear();
        edit();
        EXPECT_EQ(told, std::vector<int>{1}) << what;
        MacroList(settings).remove("second");
    }
    // The number of a macro whose name is not listed is unknown: nothing.
    editor.loadName("first");
    // With "first" no longer listed, its number cannot be found, and the notifier is not called.
    MacroList(settings).remove("first");
    told.clear();
    editor.insertButton(1);
    EXPECT_TRUE(told.empty());
}

TEST_F(MacroEditorTest, FixedDelayBelowTenIsRaisedForInsertedDelays) {
    makeMacro("m", {});
    editor.setDelayMode(MacroEditor::kFixedDelay);
    // A fixed delay below 10 is raised to 10, both for the inserted delay and in the delay box.
    editor.setDelayValue(4);
    editor.insertButton(2);
    EXPECT_EQ(listOf(editor), "+Right click | 10 MS | -Right click");
    EXPECT_EQ(editor.delayValue(), 10);
}

TEST_F(MacroEditorTest, InsertCommandsAndPasteStopAtTheirLimits) {
    makeMacro("m", std::vector<MacroEvent>(55, MacroEvent::key(4, true)));
    // With the last key selected in mode 0, a click adds four items: delay, press, delay, release.
    editor.insertButton(1);  // 55 -> 59
    EXPECT_EQ(editor.count(), 59);
    // The selection stays on the last key, so a movement would add delay, movement and delay. 59 +
    // 3 = 62 is over 60, so nothing is added.
    editor.insertMovement(-10, 0);
    EXPECT_EQ(editor.count(), 59);
    editor.select(0);
    editor.copy();
    // One copied event fits and makes 60; a second paste would make 61 and is refused.
    editor.paste();
    EXPECT_EQ(editor.count(), 60);
    editor.paste();  // full block
    EXPECT_EQ(editor.count(), 60);
    EXPECT_EQ(fileCount("m"), 60);
}

TEST_F(MacroEditorTest, MovingAndDeletingAtTheEnds) {
    makeMacro("m", {MacroEvent::key(4, true), MacroEvent::move(-10, 0), MacroEvent::delay(20)});
    editor.select(0);
    editor.moveUp();  // already first
    EXPECT_EQ(listOf(editor), "+A | ~Move left : 10 | 20 MS");
    editor.select(1);
    editor.moveUp();  // the movement keeps its kind and its text
    EXPECT_EQ(listOf(editor), "~Move left : 10 | +A | 20 MS");
    EXPECT_EQ(editor.selected(), 0);
    editor.select(2);
    editor.moveDown();  // already last
    EXPECT_EQ(editor.selected(), 2);
    // Deleting the last item selects the one before it.
    editor.deleteEvent();  // the last: the previous one is selected
    EXPECT_EQ(listOf(editor), "~Move left : 10 | +A");
    EXPECT_EQ(editor.selected(), 1);
    editor.select(-1);
    // With nothing selected, delete and cut change nothing, and cut leaves the clipboard empty.
    editor.deleteEvent();  // nothing selected: nothing happens
    editor.cut();
    EXPECT_FALSE(editor.clipboardFilled());
    EXPECT_EQ(editor.count(), 2);
    editor.select(0);
    // Each cut removes the selected item and keeps it on the clipboard. The second cut takes +A,
    // which leaves the list empty with nothing selected, and the paste below brings +A back.
    editor.cut();
    editor.cut();
    EXPECT_EQ(editor.count(), 0);
    EXPECT_EQ(editor.selected(), -1);
    EXPECT_EQ(editor.totalDelay(), 0);
    editor.paste();  // nothing selected: at the start
    EXPECT_EQ(listOf(editor), "+A");
    EXPECT_EQ(fileCount("m"), 1);
}

TEST_F(MacroEditorTest, EditingDelaysAndSteps) {
    makeMacro("m", {MacroEvent::delay(100), MacroEvent::move(0, -10), MacroEvent::key(4, true)});
    // 1234 ms is stored as 123 units, so the item shows 1230 MS.
    editor.setDelay(0, 1234);
    EXPECT_EQ(editor.block().events[0].delayMilliseconds(), 1230);
    EXPECT_EQ(editor.items()[0].text, QStringLiteral("1230 MS")) << "what is stored";
    editor.setMovementStep(1, 120);  // up 120 is the byte 136 and reads back as up 120
    EXPECT_EQ(editor.block().events[1].b, 136);
    editor.setMovementStep(2, 5);  // not a movement
    editor.setDelay(2, 5);         // not a delay
    // Reloading shows that the file holds both edits, and that the two refused calls changed
    // nothing.
    editor.loadName("m");
    EXPECT_EQ(listOf(editor), "1230 MS | ~Move up : 120 | +A");
    EXPECT_EQ(MacroEditor::movementStep(editor.block().events[1]), 120);
}

TEST_F(MacroEditorTest, LoadingDropsEmptySlotsAndSavingClosesTheGaps) {
    // Slots 2 and 7 hold events within a count of 8; all the other slots are empty.
    MacroBlock block{};
    block.events[2] = MacroEvent::key(4, true);
    block.events[7] = MacroEvent::delay(30);
    QDir().mkpath(folder);
    ASSERT_TRUE(MacroFile::write(MacroFile::path(folder, "gaps"), 8, 0, block));
    editor.loadName("gaps");
    EXPECT_EQ(listOf(editor), "+A | 30 MS");
    EXPECT_EQ(editor.selected(), 1);
    // Loop values above 255 are clamped. The save this triggers writes the two events packed into
    // slots 0 and 1, with count 2.
    editor.setLoopValue(300);
    EXPECT_EQ(editor.loopValue(), 255);
    MacroBlock saved{};
    int count = 0, loop = 0;
    ASSERT_TRUE(MacroFile::read(MacroFile::path(folder, "gaps"), &count, &loop, &saved));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loop, 255);
    EXPECT_EQ(saved.events[1].kind, MacroEvent::kDelay);
    EXPECT_TRUE(saved.events[7].isEmpty());
}

TEST_F(MacroEditorTest, LoadingTakesCountEventsAndStopsAtErasedMemory) {
    // Blocks as the mouse gave them back: events, then erased (FF) or stale
    // memory after "Count".
    const MacroEvent erased{0xFF, 0xFF, 0xFF};
    const MacroEvent stale = MacroEvent::key(9, true);
    // Loading reads at most Count events and stops at the first erased slot, even within Count.
    // Anything after that point is ignored.
    struct Case {
        const char* what;
        int count;
        std::vector<MacroEvent> events;
        std::string list;
    } cases[] = {
        {"FF padding", 2,
         [&] {
             std::vector<MacroEvent> v(60, erased);
             v[0] = MacroEvent::key(4, true);
             v[1] = MacroEvent::key(4, false);
             return v;
         }(),
         "+A | -A"},
        {"stale events after Count", 1, {MacroEvent::key(4, true), stale, stale}, "+A"},
        {"FF within Count", 3, {MacroEvent::key(4, true), erased, stale}, "+A"},
    };
    QDir().mkpath(folder);
    for (const Case& c : cases) {
        MacroBlock block{};
        std::copy(c.events.begin(), c.events.end(), block.events);
        ASSERT_TRUE(MacroFile::write(MacroFile::path(folder, "read"), c.count, 0, block));
        editor.loadName("read");
        EXPECT_EQ(listOf(editor), c.list) << c.what;
    }
    editor.insertButton(1);  // the next save writes only what is shown: 1 + 4
    MacroBlock saved{};
    ASSERT_TRUE(MacroFile::read(MacroFile::path(folder, "read"), nullptr, nullptr, &saved));
    EXPECT_TRUE(saved.events[5].isEmpty());
    EXPECT_EQ(fileCount("read"), 5);
}

TEST_F(MacroEditorTest, MovementWithNothingSelectedIsFollowedByTheNextInsert) {
    makeMacro("m", {MacroEvent::key(4, true)});
    editor.setDelayMode(MacroEditor::kNoDelays);
    editor.select(-1);
    // With nothing selected, the movement is appended and becomes selected, so the second movement
    // lands after it.
    editor.insertMovement(0, 10);
    editor.insertMovement(-10, 0);
    EXPECT_EQ(listOf(editor), "+A | ~Move down : 10 | ~Move left : 10");
    EXPECT_EQ(editor.selected(), 2);
}

TEST_F(MacroEditorTest, LoopValueZeroWhileLoopingIsStoredAsOne) {
    makeMacro("m", {});
    editor.toggleLoop();
    // While looping, a 0 is stored and read back as 1. Turning the loop off sets the value to 0.
    editor.setLoopValue(0);
    EXPECT_TRUE(editor.loop());
    EXPECT_EQ(editor.loopValue(), 1);
    int loop = -1;
    MacroFile::read(MacroFile::path(folder, "m"), nullptr, &loop, nullptr);
    EXPECT_EQ(loop, 1);
    editor.toggleLoop();  // off: 0
    EXPECT_EQ(editor.loopValue(), 0);
}

// ---- macros -------------------------------------------------------------------------

TEST_F(MacroEditorTest, NewMacrosTakeTheFirstFreeNameUpToTwenty) {
    // Each createNew takes the first free name: Macro1, Macro2 and so on. After kMaxMacros of
    // them, 20 here, a further one is refused.
    for (int i = 0; i < MacroList::kMaxMacros; ++i) {
        ASSERT_TRUE(editor.createNew(QStringLiteral("Macro")));
    }
    EXPECT_EQ(editor.name(), QStringLiteral("Macro20"));
    EXPECT_FALSE(editor.createNew(QStringLiteral("Macro")));
    EXPECT_EQ(editor.names().size(), 20);
    editor.loadName("Macro3");
    // Deleting the loaded macro loads the first one remaining, Macro1.
    editor.deleteCurrent();
    EXPECT_EQ(editor.name(), QStringLiteral("Macro1"));
    // Macro3 is again the first free name, and find reports it at index 2, where the deleted
    // Macro3 was listed.
    ASSERT_TRUE(editor.createNew(QStringLiteral("Macro")));
    EXPECT_EQ(editor.name(), QStringLiteral("Macro3"));
    EXPECT_EQ(MacroList(settings).find("Macro3"), 2);
}

TEST_F(MacroEditorTest, ANewMacroSkipsListedNamesWithoutAFile) {
    // A listed name counts as taken even without its file, so the new macro becomes Macro2 and
    // both names are listed.
    ASSERT_TRUE(MacroList(settings).add("Macro1"));  // its file is missing
    ASSERT_TRUE(editor.createNew(QStringLiteral("Macro")));
    EXPECT_EQ(editor.name(), QStringLiteral("Macro2"));
    EXPECT_EQ(editor.names(), (QStringList{"Macro1", "Macro2"}));
}

TEST_F(MacroEditorTest, DeletingTheLastMacroLeavesNothingLoaded) {
    makeMacro("only", {MacroEvent::key(4, true)});
    editor.deleteCurrent();
    // With nothing loaded, the count is 0, the name list is empty and the macro's file is removed.
    EXPECT_FALSE(editor.hasMacro());
    EXPECT_EQ(editor.count(), 0);
    EXPECT_TRUE(editor.names().isEmpty());
    EXPECT_FALSE(QFile::exists(folder + "only.macro"));
    editor.insertButton(1);  // no macro: nothing is written anywhere
    editor.save();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(MacroEditorTest, RenameRefusesNamesThatWouldLoseOrMisplaceAMacro) {
    makeMacro("other", {MacroEvent::key(5, true)});
    makeMacro("mine", {MacroEvent::key(4, true)});
    // Each refused name returns a non-empty message: a name already listed, a leading space,
    // quotes, and a path that climbs out of the folder.
    for (const QString& bad : {QStringLiteral("other"), QStringLiteral(" spaced"),
                               QStringLiteral("\"quoted\""), QStringLiteral("../up")}) {
        EXPECT_FALSE(editor.rename(bad).isEmpty()) << bad.toStdString();
    }
    // Renaming to the current name returns an empty message and leaves both the file and the list
    // as they were.
    EXPECT_TRUE(editor.rename(QStringLiteral("mine")).isEmpty());  // same name: nothing
    EXPECT_TRUE(QFile::exists(folder + "mine.macro"));
    EXPECT_EQ(editor.names(), (QStringList{"other", "mine"}));

    // Clearing entry 0 and writing "other" at 5 leaves entry 0 free, while "mine" stays at entry
    // 1.
    ASSERT_TRUE(MacroList(settings).setName(0, QString()));  // "other" moves to a later key
    ASSERT_TRUE(MacroList(settings).setName(5, "other"));
    EXPECT_TRUE(editor.rename(QStringLiteral("renamed")).isEmpty());
    EXPECT_EQ(MacroList(settings).find("renamed"), 1) << "keeps its number, not the free key 0";
    EXPECT_FALSE(QFile::exists(folder + "mine.macro"));
    EXPECT_EQ(fileCount("renamed"), 1);
    // Names are listed in entry order, so "renamed" at 1 comes before "other" at 5. The old file
    // is gone, and the new one holds the single event.
    EXPECT_EQ(editor.names(), (QStringList{"renamed", "other"}));
    editor.loadName("other");
    EXPECT_EQ(listOf(editor), "+B");
}

TEST_F(MacroEditorTest, ImportCopiesAMacroAndRefusesADamagedFile) {
    makeMacro("kept", {MacroEvent::key(4, true)});
    const QString outside = folders.scratch() + "/kept.macro";
    // The loop value 7 travels through the export and the later import, and looping is on after
    // the import.
    editor.setLoopValue(7);
    ASSERT_TRUE(editor.exportTo(outside));
    // An export is no change for the mouse; the import into the folder is.
    EXPECT_TRUE(common::PendingChanges::stamp(outside).isEmpty());

    QFile damaged(folders.scratch() + "/broken.macro");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The file claims three events but holds one, so importing it fails with a message, and so
    // does importing a missing file. Neither is copied or listed, and "kept" stays loaded.
    damaged.write("[Setting]\nCount=3\nMacroSetting_0=84040000\n");
    damaged.close();
    EXPECT_FALSE(editor.importFrom(damaged.fileName()).isEmpty());
    EXPECT_FALSE(editor.importFrom(folders.scratch() + "/missing.macro").isEmpty());
    EXPECT_FALSE(QFile::exists(folder + "broken.macro"));
    EXPECT_EQ(editor.names(), QStringList{"kept"});
    EXPECT_EQ(editor.name(), QStringLiteral("kept"));

    editor.deleteCurrent();
    // After "kept" is deleted, importing the exported copy restores its file, name, events and
    // loop, and stamps the folder copy as a pending change.
    EXPECT_TRUE(editor.importFrom(outside).isEmpty());
    EXPECT_FALSE(common::PendingChanges::stamp(folder + "kept.macro").isEmpty());
    EXPECT_EQ(editor.name(), QStringLiteral("kept"));
    EXPECT_EQ(editor.names(), QStringList{"kept"});
    EXPECT_EQ(listOf(editor), "+A");
    EXPECT_TRUE(editor.loop());
    EXPECT_EQ(editor.loopValue(), 7);
    EXPECT_TRUE(editor.importFrom(outside).isEmpty());  // again: listed once
    EXPECT_EQ(editor.names(), QStringList{"kept"});
}

TEST_F(MacroEditorTest, ImportReplacesOnlyWhenAskedAndKeepsWhatTheMousePlays) {
    // The existing "same" holds one key press and loop 3.
    makeMacro("same", {MacroEvent::key(4, true)}, 3);
    MacroBlock block{};
    block.events[1] = MacroEvent::key(5, true);
    block.events[3] = {0xFF, 0xFF, 0xFF};
    block.events[4] = {0x33, 1, 2};
    block.events[6] = MacroEvent::key(5, false);
    const QString outside = folders.scratch() + "/same.macro";
    ASSERT_TRUE(MacroFile::write(outside, 2, 0, block));  // "Count" stops at the gap

    QStringList asked;
    bool answer = false;
    const auto replace = [&](const QString& name) {
        asked << name;
        return answer;
    };
    // The replace callback is asked with the clashing name. Answering false keeps the existing
    // macro, and the import still returns an empty message.
    EXPECT_TRUE(editor.importFrom(outside, replace).isEmpty());
    EXPECT_EQ(asked, QStringList{"same"});
    EXPECT_EQ(listOf(editor), "+A") << "not replaced without an OK";
    EXPECT_EQ(fileCount("same"), 1);

    answer = true;
    told.clear();
    // Although Count is 2, the replace takes both key events, at slots 1 and 6, and leaves out the
    // empty slot 0, the erased slot 3 and the slot of kind 0x33. The note reports 2 events, and
    // they are saved packed into slots 0 and 1.
    const QString note = editor.importFrom(outside, replace);
    EXPECT_TRUE(note.contains(QStringLiteral("2 event"))) << note.toStdString();
    EXPECT_EQ(listOf(editor), "+B | -B");
    EXPECT_EQ(fileCount("same"), 2) << "all events, without gaps";
    MacroBlock saved{};
    ASSERT_TRUE(MacroFile::read(MacroFile::path(folder, "same"), nullptr, nullptr, &saved));
    EXPECT_EQ(saved.events[1].kind, MacroEvent::kKeyUp);
    EXPECT_TRUE(saved.events[2].isEmpty());
    EXPECT_EQ(editor.names(), QStringList{"same"});
    // "same" is the only listed macro, so it has number 0, and the notifier receives that number
    // once.
    EXPECT_EQ(told, std::vector<int>{0}) << "the replaced macro reaches the mouse";
}

}  // namespace
