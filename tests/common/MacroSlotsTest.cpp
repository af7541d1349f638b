// How buttons name their macros and how those macros fill the mouse's slots.
#include "common/ButtonFunction.h"
#include "common/MacroSlots.h"
#include "common/MouseSettings.h"

#include <gtest/gtest.h>
#include <memory>

using namespace tx::common;

namespace {

// Fixture with one MouseSettings whose buttons the cases turn into macro buttons. assign sets the
// macro code, a paramB and the stored macro name on one button of one profile.
class MacroSlotsTest : public ::testing::Test {
protected:
    ButtonAssignment& button(int profile, int b) { return settings->groups[profile].buttons[b]; }
    void assign(int profile, int b, const QString& name, uint8_t paramB = 0x40) {
        button(profile, b).code = kCodeMacro;
        button(profile, b).paramB = paramB;
        button(profile, b).setMacro(name);
    }
    std::unique_ptr<MouseSettings> settings = std::make_unique<MouseSettings>();
};

TEST_F(MacroSlotsTest, AButtonsMacroIsFoundByItsStoredName) {
    // The shown list after "A" (number 0) was deleted: B and C moved up.
    const QStringList names{"B", "C"};
    struct Case {
        const char* what;
        const char* stored;
        uint8_t paramB;
        int index;
        uint8_t paramBAfter;
        const char* nameAfter;
    } cases[] = {
        {"the name, not the old index", "B", 0x41, 0, 0x40, "B"},
        {"run-mode bits stay", "C", 0x80, 1, 0x81, "C"},
        {"no name: the index", "", 0x41, 1, 0x41, "C"},
        {"a name no longer listed", "A", 0x40, -1, 0x40, "A"},
        {"no name, index past the end", "", 0x42, -1, 0x42, ""},
    };
    // A stored name wins. paramB's index bits are rewritten to the name's position while the high
    // bits stay, so 0x80 becomes 0x81 for C at position 1. With no name, the index bits choose:
    // 0x41 picks C and stores its name. A name no longer listed, or an index past the list, gives
    // -1 and changes nothing.
    for (const Case& c : cases) {
        ButtonAssignment record{};
        record.code = kCodeMacro;
        record.paramB = c.paramB;
        record.setMacro(QString::fromUtf8(c.stored));
        EXPECT_EQ(MacroSlots::resolve(record, names), c.index) << c.what;
        EXPECT_EQ(record.paramB, c.paramBAfter) << c.what;
        EXPECT_EQ(record.macro(), QString::fromUtf8(c.nameAfter)) << c.what;
    }
}

TEST_F(MacroSlotsTest, SlotsAreCountedOverAllProfiles) {
    for (int i = 0; i < 7; ++i) {
        assign(0, i, QStringLiteral("p1m%1").arg(i));
    }
    // Seven distinct macros in profile 1 fill the count. fits refuses a new name in another
    // profile, accepts a name already held, and lets a button whose macro no other button plays
    // take a new one. After p1m6 gains a second button, that last case is refused too.
    EXPECT_EQ(MacroSlots::order(*settings).size(), 7);
    EXPECT_FALSE(MacroSlots::fits(*settings, 1, 0, "other")) << "an eighth macro in profile 2";
    EXPECT_TRUE(MacroSlots::fits(*settings, 1, 0, "p1m3")) << "one already in a slot";
    EXPECT_TRUE(MacroSlots::fits(*settings, 0, 6, "other")) << "it replaces the only p1m6";
    assign(2, 3, "p1m6");
    EXPECT_FALSE(MacroSlots::fits(*settings, 0, 6, "other")) << "p1m6 still has a button";
    EXPECT_TRUE(MacroSlots::played(*settings, "p1m6"));
    EXPECT_FALSE(MacroSlots::played(*settings, "other"));
}

TEST_F(MacroSlotsTest, ButtonsFollowARenameAndGoOffWithTheirMacro) {
    assign(0, 1, "A");
    assign(3, 4, "A");
    assign(4, 10, "B");
    // rename returns how many buttons changed and keeps the macro's place in order. switchOff
    // turns those buttons off, returns their count and finds none on a second call.
    EXPECT_EQ(MacroSlots::rename(*settings, "A", "Z"), 2);
    EXPECT_EQ(button(0, 1).macro(), QStringLiteral("Z"));
    EXPECT_EQ(button(3, 4).macro(), QStringLiteral("Z"));
    EXPECT_EQ(MacroSlots::order(*settings), (QStringList{"Z", "B"}));

    EXPECT_EQ(MacroSlots::switchOff(*settings, "Z"), 2);
    EXPECT_EQ(button(0, 1).code, kCodeOff);
    EXPECT_EQ(button(3, 4).code, kCodeOff);
    EXPECT_EQ(button(4, 10).code, kCodeMacro);
    EXPECT_EQ(MacroSlots::switchOff(*settings, "Z"), 0);
}

}  // namespace
