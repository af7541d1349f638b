// The mouse's configuration reports, byte for byte, and the transfers built
// from them: full upload order, read-back, key table, macros.
#include "CaseName.h"
#include "TransferFixture.h"
#include "service/protocol/DeviceEncoding.h"
#include "service/protocol/KeyTable.h"

#include <QFile>
#include <algorithm>
#include <functional>

namespace tx::test {
namespace {

using common::MouseSettings;
using service::ConfigTransfer;

// One named transfer call, run on the fixture's transfer and settings, together with the hex of
// every report it must send, in order.
struct WriteCase {
    const char* name;
    std::function<void(ConfigTransfer&, MouseSettings&)> op;
    std::vector<std::string> reports;
};

// Each case gets a fresh fixture, so link_ holds only that case's reports.
class SingleWrites : public TransferFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SingleWrites, SendExactlyTheseReports) {
    GetParam().op(transfer_, settings_);
    // The whole list is compared, so an extra, missing or reordered report fails the case, not
    // only a wrong byte.
    EXPECT_EQ(link_.sentHex(), GetParam().reports);
}

// Pads the wheel report: 32 + 4 + 92 = 128 hex characters, which is a 64-byte report with id 3.
const std::string kZeros92(92, '0');

// Addresses in these cases follow profileBase = 64, 256, 432, 608 and 784 for profiles 0 to 4.
// Buttons sit at base + 66 + 4 × button and end markers at base + 170, so profile 3, button 2 is
// 608 + 74 = 682, or 0x2AA.
INSTANTIATE_TEST_SUITE_P(
    Transfer, SingleWrites,
    ::testing::Values(
        WriteCase{"ProfileWithCommit",
                  [](ConfigTransfer& transfer, MouseSettings&) { transfer.writeProfile(3, true); },
                  {"02F32C00020000000300000000000000", "02F10201000000000000000000000000"}},
        WriteCase{"DpiStageOfCurrentProfile",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      // The value 04 goes to F3:0262, followed by the commit F1:2,2.
                      s.profile = 3;
                      s.dpi = 4;
                      transfer.writeDpiStage(s, true);
                  },
                  {"02F36202010000000400000000000000", "02F10202000000000000000000000000"}},
        WriteCase{"DpiStageEntryLevel9InAllProfiles",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      // One stage entry is written to all five profiles, at base + 4 + 6 × 2
                      // (0x50, 0x110, 0x1C0, 0x270, 0x320), then committed once. Level 9 is sent
                      // as 0x25, matching dpiLevelByte(9) == 37 below.
                      s.dpiStages[2].level = 9;
                      transfer.writeDpiStageEntry(s, 2, true);
                  },
                  {"02F35000050000000125002500000000", "02F31001050000000125002500000000",
                   "02F3C001050000000125002500000000", "02F37002050000000125002500000000",
                   "02F32003050000000125002500000000", "02F10202000000000000000000000000"}},
        WriteCase{"ReportRate3",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      // One rate goes to two addresses, F3:0032 and F3:0038, and then to a single
                      // commit, F1:2,8.
                      s.pollingRate = 3;
                      transfer.writeReportRate(s, true);
                  },
                  {"02F33200060000000300030003000000", "02F33800040000000300030000000000",
                   "02F10208000000000000000000000000"}},
        WriteCase{"ReportRateWithoutCommit",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      s.pollingRate = 3;
                      // With the commit flag false, the same two reports are sent and nothing
                      // follows them.
                      transfer.writeReportRate(s, false);
                  },
                  {"02F33200060000000300030003000000", "02F33800040000000300030000000000"}},
        WriteCase{"DoubleClickValue",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      s.doubleClickSpeed = 12;
                      // The F6 report carries the value itself, 0C for 12, and has no address.
                      transfer.writeDoubleClick(s, true);
                  },
                  {"02F60C00000000000000000000000000", "02F10202000000000000000000000000"}},
        WriteCase{"WheelBlockOnLongReport",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      s.wheelScrollLines = 3;
                      // The wheel is written on the 64-byte id-3 report, and its commit is F1:1,1
                      // rather than F1:2,x.
                      transfer.writeWheel(s);
                  },
                  {"03F320000A0000000300030003000300" + std::string("0300") + kZeros92,
                   "02F10101000000000000000000000000"}},
        WriteCase{"LightingMode2OnGreen",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      s.ledMode = 2;
                      s.ledStateOn = 1;
                      s.ledColor = 0x00FF00;
                      s.ledModes[0] = {0, 5, 12};
                      // With the light on, mode 2 writes to 0446, 0458, 045D and 045F.
                      transfer.writeLighting(s);
                  },
                  {"02F34604010000000400000000000000", "02F35804040000008200FF0000000000",
                   "02F35D04010000000800000000000000", "02F35F04010000000200000000000000",
                   "02F10204000000000000000000000000"}},
        WriteCase{"LightingMode2OffUsesRecord4",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      s.ledMode = 2;
                      s.ledStateOn = 0;
                      s.ledColor = 0x010203;
                      s.ledModes[0] = {0, 6, 3};
                      // With the light off, the same mode writes its colour and speeds 16 bytes
                      // later, at 0468, 046D and 046F, and the first value changes from 04 to 10.
                      transfer.writeLighting(s);
                  },
                  {"02F34604010000001000000000000000", "02F36804040000008703020100000000",
                   "02F36D04010000000300000000000000", "02F36F04010000000300000000000000",
                   "02F10204000000000000000000000000"}},
        WriteCase{"LightingMode3FlagsExactly80",
                  [](ConfigTransfer& transfer, MouseSettings& s) {
                      s.ledMode = 3;
                      s.ledStateOn = 1;
                      s.ledColor = 0xFF;
                      s.ledModes[0] = {0, 1, 0};
                      // Mode 3 moves the colour block to 0448.
                      transfer.writeLighting(s);
                  },
                  {"02F34604010000000100000000000000", "02F348040400000080FF000000000000",
                   "02F34D04010000000000000000000000", "02F34F04010000000000000000000000",
                   "02F10204000000000000000000000000"}},
        WriteCase{"EndMarkersOfAllProfiles",
                  [](ConfigTransfer& transfer, MouseSettings&) {
                      // kAllProfiles writes one marker per profile at base + 170, for example 64 +
                      // 170 = 0xEA, with no commit. A single profile index writes only its own
                      // marker.
                      transfer.writeEndMarkers(ConfigTransfer::kAllProfiles);
                  },
                  {"02F3EA0002000000FFFF000000000000", "02F3AA0102000000FFFF000000000000",
                   "02F35A0202000000FFFF000000000000", "02F30A0302000000FFFF000000000000",
                   "02F3BA0302000000FFFF000000000000"}},
        WriteCase{"EndMarkerOfOneProfile",
                  [](ConfigTransfer& transfer, MouseSettings&) { transfer.writeEndMarkers(2); },
                  {"02F35A0202000000FFFF000000000000"}},
        WriteCase{"ClearWord",
                  [](ConfigTransfer& transfer, MouseSettings&) { transfer.clearWord(); },
                  {"02F33E00020000000000000000000000"}},
        WriteCase{"ButtonOfProfile4",
                  [](ConfigTransfer& transfer, MouseSettings& s) { transfer.writeButton(s, 3, 2); },
                  {"02F3AA02040000008300000000000000"}}),
    tx::test::CaseName());

TEST_F(TransferFixture, LightingKeepsTheLimitedSpeed) {
    // -1 stored in an unsigned field becomes its largest value. writeLighting limits it to 8 and
    // writes that back into the settings.
    settings_.ledModes[0].speed = -1;  // unsigned: far above 8
    transfer_.writeLighting(settings_);
    EXPECT_EQ(settings_.ledModes[0].speed, 8);
}

TEST_F(TransferFixture, BracketPausesAreAbsoluteDeadlines) {
    // The begin and end brackets are F5:0 and F5:1, and the manual clock shows 200 ms in all
    // across both.
    protocol_.beginBracket();
    protocol_.endBracket();
    EXPECT_EQ(link_.sentHex(), (std::vector<std::string>{"02F50000000000000000000000000000",
                                                         "02F50100000000000000000000000000"}));
    EXPECT_EQ(clock_.elapsed(), std::chrono::milliseconds(200));
}

// A record's code, its two parameters and byte 5, and the four device bytes expected at offset 8
// of the report.
struct ButtonCase {
    uint8_t code, a, b, byte5;
    std::string device;
};

class ButtonCodes : public TransferFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonCodes, WrittenAsTheirDeviceCode) {
    auto& record = settings_.groups[0].buttons[0];
    record.code = GetParam().code;
    record.paramA = GetParam().a;
    record.paramB = GetParam().b;
    record.setByte5(GetParam().byte5);
    // Profile 0, button 0 is at 64 + 66 = 0x82, which the fixed prefix 02F38200 expects.
    transfer_.writeButton(settings_, 0, 0);
    ASSERT_EQ(link_.sends().size(), 1u);
    // The device bytes fill bytes 8 to 11 of the 16-byte report, and the rest stays zero.
    EXPECT_EQ(link_.sends()[0].hex(), "02F3820004000000" + GetParam().device + "00000000");
}

INSTANTIATE_TEST_SUITE_P(
    Transfer, ButtonCodes,
    ::testing::Values(ButtonCase{1, 1, 0, 0, "81000000"}, ButtonCase{4, 1, 0, 0, "92020A00"},
                      ButtonCase{5, 1, 1, 0x04, "90000400"}, ButtonCase{7, 1, 0, 0, "00000000"},
                      ButtonCase{9, 3, 55, 1, "99010305"}, ButtonCase{15, 3, 0, 0, "9A010606"},
                      ButtonCase{15, 0, 0, 0, "9A010000"}, ButtonCase{21, 1, 0, 0, "00000000"},
                      ButtonCase{37, 1, 0, 0, "8E01E900"}, ButtonCase{64, 1, 0, 0, "8E01FF40"},
                      ButtonCase{85, 1, 0, 0, "8E01FF55"}, ButtonCase{99, 1, 0, 0, "9B080000"},
                      ButtonCase{100, 1, 0, 0, "9B040000"}, ButtonCase{101, 2, 30, 7, "9F020307"},
                      ButtonCase{117, 1, 0, 0, "9C000400"}));

// The order of the full upload, by command and address.
TEST_F(TransferFixture, SendAllWritesEverythingInTheMouseOrder) {
    // Profile 1 is chosen so that the order, and not the current profile, is what gets checked.
    settings_.profile = 1;
    transfer_.sendAll(settings_);

    // The expected order starts with the clear word, four lighting writes and their commit, the
    // rate pair, the wheel and its commit, then 0102.
    std::vector<std::string> expected = {"F3:003E", "F3:0446", "F3:0448", "F3:044D",
                                         "F3:044F", "F1:2,4",  "F3:0032", "F3:0038",
                                         "F3:0020", "F1:1,1",  "F3:0102"};
    // Stage entries come next, entry-major: entry i for profiles 0 to 4 at base + 4 + 6 × i, so
    // entry 0 runs 0044, 0104 and onward.
    for (int i = 0; i < 6; ++i) {
        for (int p = 0; p < 5; ++p) {
            char s[16];
            std::snprintf(s, sizeof s, "F3:%04X", service::encoding::profileBase(p) + 4 + 6 * i);
            expected.push_back(s);
        }
    }
    // Then the double-click value, a commit, the word at 002C and another commit.
    for (const char* s : {"F6:0C", "F1:2,2", "F3:002C", "F1:2,1"}) {
        expected.push_back(s);
    }
    // Nine buttons per profile, profile-major, at base + 66 + 4 × button.
    for (int p = 0; p < 5; ++p) {
        for (int b = 0; b < 9; ++b) {
            char s[16];
            std::snprintf(s, sizeof s, "F3:%04X", service::encoding::profileBase(p) + 66 + 4 * b);
            expected.push_back(s);
        }
    }
    // Then one end marker per profile at base + 170, and three final commits.
    for (int p = 0; p < 5; ++p) {
        char s[16];
        std::snprintf(s, sizeof s, "F3:%04X", service::encoding::profileBase(p) + 170);
        expected.push_back(s);
    }
    for (const char* s : {"F1:2,1", "F1:2,2", "F1:2,1"}) {
        expected.push_back(s);
    }
    // link_.calls also holds non-send calls, and signatures drops them.
    EXPECT_EQ(signatures(link_.calls), expected);
    // An elapsed time of zero shows that sendAll itself issues no waits on the clock.
    EXPECT_EQ(clock_.elapsed(), std::chrono::milliseconds(0));  // no pauses of its own
}

TEST_F(TransferFixture, ReadBackDecodesTheMouseIntoTheSettingsFile) {
    // The fake mouse's memory image is edited and written back, and queryAll then reads it as the
    // device.
    auto memory = link_.mouse.memory();
    memory[0x2C] = 2;
    memory[0x446] = 0x10;  // mode 2, lighting off, colour in record 4
    memory[0x469] = 0x11;
    memory[0x46A] = 0x22;
    memory[0x46B] = 0x33;
    memory[0x32] = 5;
    memory[0x42] = 3;
    const uint8_t stage[5] = {1, 0x25, 0, 0x24, 0};
    // Profile 0, stage 0 is at base + 4 = 68. Its level byte 0x25 reads back as level 9, with x =
    // 0x25 and y = 0x24.
    std::copy_n(stage, 5, &memory[68]);
    memory[0x2A] = 20;
    const uint8_t newCode[4] = {0x8E, 0x01, 0xFF, 0x46};
    // 608 + 66 + 8 is profile index 3, button index 2. The last byte, 0x46, comes back as code 70.
    std::copy_n(newCode, 4, &memory[608 + 66 + 8]);  // profile 4, button 3
    const uint8_t volume[4] = {0x8E, 0x01, 0xE9, 0x00};
    // 64 + 66 is profile 0, button 0, written in the form ButtonCodes expects for code 37.
    std::copy_n(volume, 4, &memory[64 + 66]);
    link_.mouse.setMemory(memory);

    transfer_.queryAll(settings_, settingsPath_);

    // A fresh object loaded from the file proves that queryAll saved the values, rather than only
    // changing settings_.
    MouseSettings file{};
    file.setDefaults();
    file.load(settingsPath_, -1);
    EXPECT_EQ(file.profile, 2);
    EXPECT_EQ(file.ledMode, 2);
    EXPECT_EQ(file.ledStateOn, 0);
    EXPECT_EQ(file.ledColor, 0x332211);
    EXPECT_EQ(file.pollingRate, 5);
    EXPECT_EQ(file.dpi, 3);
    EXPECT_EQ(file.dpiStages[0].split, 0);
    EXPECT_EQ(file.dpiStages[0].level, 9);
    EXPECT_EQ(file.dpiStages[0].x, 0x25);
    EXPECT_EQ(file.dpiStages[0].y, 0x24);
    // Stage 5 was left untouched and keeps its factory level of 12.
    EXPECT_EQ(file.dpiStages[5].level, 12);  // factory stage
    EXPECT_EQ(file.doubleClickSpeed, 20);
    EXPECT_EQ(file.groups[3].buttons[2].code, 70);
    EXPECT_EQ(file.groups[0].buttons[0].code, 37);
    EXPECT_EQ(file.groups[1].buttons[7].code, 100);  // factory lighting button
    // Brackets: one around the values, one per macro slot, one around buttons.
    EXPECT_EQ(clock_.elapsed(), std::chrono::milliseconds(9 * 200));
}

TEST_F(TransferFixture, LightingBit8ReadsAsMode1On) {
    auto memory = link_.mouse.memory();
    memory[0x446] = 8;
    // The colour comes from 0x449 + 24 when the lighting byte is 8.
    memory[0x449 + 24] = 0x40;
    link_.mouse.setMemory(memory);
    transfer_.queryAll(settings_, settingsPath_);
    EXPECT_EQ(settings_.ledMode, 1);
    EXPECT_EQ(settings_.ledStateOn, 1);
    EXPECT_EQ(settings_.ledColor, 0x40);
}

TEST_F(TransferFixture, DpiLevelEncodingBothWays) {
    // Levels 1 to 8 pass through unchanged, while 9 and 12 map to 37 and 40 and -1 maps to 27.
    for (const auto& [level, byte] :
         std::vector<std::pair<int, int>>{{1, 1}, {8, 8}, {9, 37}, {12, 40}, {-1, 27}}) {
        EXPECT_EQ(service::encoding::dpiLevelByte(level), byte) << level;
    }
    for (const auto& [byte, level] :
         std::vector<std::pair<int, int>>{{8, 8}, {32, 32}, {33, 5}, {37, 9}, {40, 12}}) {
        EXPECT_EQ(service::encoding::dpiLevelOf(static_cast<uint8_t>(byte)), level) << byte;
    }
}

// The key table: headers and scripts by code, and the transfer's framing.
TEST_F(TransferFixture, KeyTableHeadersAndScripts) {
    auto& group = settings_.groups[settings_.profile];
    // All keys are zeroed before the copy, so keys from the default settings cannot leak into a
    // script.
    const auto set = [&](int button, uint8_t code, uint8_t a, uint8_t b,
                         std::vector<uint8_t> keys) {
        auto& r = group.buttons[button];
        r.code = code;
        r.paramA = a;
        r.paramB = b;
        std::fill(std::begin(r.keys), std::end(r.keys), 0);
        std::copy(keys.begin(), keys.end(), r.keys);
    };
    set(0, 1, 1, 0, {});
    set(1, 5, 1, 1, {0x00, 0x04});
    set(2, 4, 1, 0, {});
    set(3, 9, 3, 50, {0, 0});
    set(4, 6, 2, 2, {0x84, 0xE0, 0x04, 0xE0});
    set(5, 64, 1, 0, {});
    set(6, 83, 1, 0, {});
    set(7, 37, 1, 0, {});
    set(8, 100, 1, 0, {});
    set(9, 12, 1, 0, {});
    set(10, 5, 1, 1, {0x00, 0x2C});
    // Headers take 4 bytes per slot and scripts 96 bytes per slot, which the two helpers index by.
    const auto table = service::KeyTable::build(group);
    const auto header = [&](int slot) {
        return vmouse::VirtualMouse::hex(&table.headers[4 * slot], 4);
    };
    // hex of n bytes yields 2n characters, hence 192 zeros for a whole empty script.
    const auto script = [&](int slot, size_t n) {
        return vmouse::VirtualMouse::hex(&table.scripts[96 * slot], n);
    };
    // Codes 1, 5 and 4 give headers with no script. Codes 9, 6, 64 and 83 give headers starting 53
    // with a script in their slot.
    EXPECT_EQ(header(0), "00F00000");
    EXPECT_EQ(header(1), "00040000");
    EXPECT_EQ(header(2), "53000206");
    EXPECT_EQ(script(2, 6), "000200F080F0");
    EXPECT_EQ(header(3), "53000306");
    EXPECT_EQ(script(3, 6), "000300F180F1");
    EXPECT_EQ(header(4), "53000406");
    EXPECT_EQ(script(4, 7), "000284E004E000");
    EXPECT_EQ(header(5), "5300050A");
    EXPECT_EQ(script(5, 10), "000100E0001B801B80E0");
    EXPECT_EQ(header(6), "5300060A");
    EXPECT_EQ(script(6, 10), "000100E30008800880E3");
    EXPECT_EQ(header(7), "040000E9");
    EXPECT_EQ(header(8), "00000000");
    EXPECT_EQ(header(9), "71010000");
    // Button 10 lands in slot 14, and slots 10 to 13 and 15 stay empty.
    EXPECT_EQ(header(14), "53000E06");
    EXPECT_EQ(script(14, 6), "0001002C802C");
    for (int slot : {10, 11, 12, 13, 15}) {
        EXPECT_EQ(header(slot), "00000000") << slot;
        EXPECT_EQ(script(slot, 96), std::string(192, '0')) << slot;
    }
}

TEST_F(TransferFixture, KeyListLongerThanTheScriptIsCut) {
    auto& r = settings_.groups[0].buttons[0];
    r.code = 6;
    // paramB asks for 200 keys, but the header's length is 96 = 2 + 2 × 47, so at most 47 keys fit
    // in a script.
    r.paramB = 200;
    std::fill(std::begin(r.keys), std::end(r.keys), 0x11);
    const auto table = service::KeyTable::build(settings_.groups[0]);
    EXPECT_EQ(table.headers[3], 96);  // 2 + 2 * 47
}

TEST_F(TransferFixture, KeyTableTransfer) {
    transfer_.sendKeyTable(settings_);
    const auto sends = link_.sends();
    ASSERT_EQ(sends.size(), 2u);
    // Two id-7 announcements come first; the second shows the path taken when no enciphering
    // plugin is found in the scratch folder.
    EXPECT_EQ(sends[0].hex(), "0704014000000000");
    EXPECT_EQ(sends[1].hex(), "0705010006000000");  // no enciphering plugin
    size_t consumer = 0;
    for (const auto& c : link_.calls) {
        if (c.op == LinkCall::Consumer) {
            EXPECT_EQ(c.deviceId, FakeMouseLink::kConsumerId);
            EXPECT_EQ(c.bytes.size(), 8u);
            ++consumer;
        }
    }
    // The table itself travels as 200 consumer reports of 8 bytes each to the consumer device.
    EXPECT_EQ(consumer, 200u);
    const auto table = service::KeyTable::build(settings_.groups[settings_.profile]);
    // The fake mouse ends up holding exactly the headers and scripts that KeyTable::build gives.
    EXPECT_EQ(link_.mouse.headerBlock(),
              std::vector<uint8_t>(table.headers.begin(), table.headers.end()));
    EXPECT_EQ(link_.mouse.scriptTable(),
              std::vector<uint8_t>(table.scripts.begin(), table.scripts.end()));
    // Each report is followed by one wait, and the 200 waits total 2000 ms.
    ASSERT_EQ(clock_.waits.size(), 200u);
    EXPECT_EQ(clock_.elapsed(), std::chrono::milliseconds(2000));
}

// Macros.
TEST_F(TransferFixture, MacroRebuildSlotsInProfileThenButtonOrder) {
    writeMacroFile("Two", 2, 3);
    writeMacroFile("One", 1, 0);  // loop time 0 plays once
    assignMacro(1, 0, "Two");
    assignMacro(1, 1, "Three");
    assignMacro(1, 2, "Two");
    // Two is assigned twice, Three has no file and Four is continuous.
    assignMacro(1, 4, "Four", common::ButtonAssignment::kContinuousMacro);
    assignMacro(0, 5, "One");
    // Of 0x45, the 0x40 bit survives and the low bits are replaced by the slot.
    settings_.groups[1].buttons[1].paramB = 0x45;  // mode bits 0x40 kept, slot bits replaced

    macros_.rebuild(settings_);

    // Slots follow profile order and then button order, with each name once: One from profile 0,
    // then Two, Three and Four from profile 1.
    EXPECT_EQ(service::MacroTransfer::slotOrder(settings_),
              (QStringList{"One", "Two", "Three", "Four"}));
    const auto sends = link_.sentHex();
    // Nine reports: five button writes, one per macro button, then four slot writes.
    ASSERT_EQ(sends.size(), 9u);
    // 64 + 66 + 20 = 150 = 0x96 is profile 0, button 5. Loop time 0 is sent as 1.
    EXPECT_EQ(sends[0], "02F39600040000009100010000000000");  // 64+66+20: One, slot 0, loops 1
    EXPECT_EQ(sends[1], "02F34201040000009101030000000000");  // 256+66: Two, slot 1, loops 3
    EXPECT_EQ(sends[2], "02F34601040000009142010000000000");  // Three: slot 2 | 0x40, no file
    EXPECT_EQ(sends[3], "02F34A01040000009101030000000000");  // Two again: slot 1
    // The continuous macro is sent with FF FF in place of a loop count.
    EXPECT_EQ(sends[4], "02F35201040000009103FFFF00000000");  // Four: continuous
    const std::string slot0 = sends[5];
    // Slots start at 1144 = 0x478 and are 200 bytes apart, giving 0x540, 0x608 and 0x6D0. Each
    // slot report is 2048 hex characters, or 1024 bytes.
    EXPECT_EQ(slot0.substr(0, 16), "04F37804C8000000");  // slot 0 at 1144
    EXPECT_EQ(slot0.substr(16, 8), "84040000");          // One: one event, then zeros
    EXPECT_EQ(slot0.size(), 2048u);
    EXPECT_EQ(sends[6].substr(0, 28), "04F34005C8000000840400840500");  // Two at 1344
    EXPECT_EQ(sends[7].substr(0, 16), "04F30806C8000000");              // Three: empty
    // A macro with no file still gets its slot, written as zeros.
    EXPECT_EQ(sends[7].substr(16, 400), std::string(400, '0'));
    EXPECT_EQ(sends[8].substr(0, 16), "04F3D006C8000000");
}

TEST_F(TransferFixture, MacroLoopCountStaysWithinOneByte) {
    // A hand-edited "LoopTime" out of range: never a wrapped count, and -1
    // must not turn into the continuous marker FF FF.
    const struct {
        int loopTime;
        const char* bytes;
    } cases[] = {{300, "FF00"}, {256, "FF00"}, {-1, "0100"}, {255, "FF00"}};
    for (const auto& c : cases) {
        // The call log is cleared every round, so sends[0] is that round's first button write.
        link_.calls.clear();
        writeMacroFile("Loops", 1, c.loopTime);
        assignMacro(0, 0, "Loops");
        macros_.rebuild(settings_);
        const auto sends = link_.sentHex();
        ASSERT_FALSE(sends.empty());
        // 300 and 256 are held at FF, and -1 becomes 01 rather than FF FF.
        EXPECT_EQ(sends[0].substr(16, 8), std::string("9100") + c.bytes) << c.loopTime;
    }
}

TEST_F(TransferFixture, MacroButtonsGoThroughTheMacroRebuild) {
    writeMacroFile("Hello", 2, 3);
    assignMacro(1, 2, "Hello");
    settings_.groups[1].buttons[2].paramB = 0x05;  // the window's own slot: replaced

    // The single-button write (message 0x513): the slot of the rebuild and
    // the file's loop count, then the slot's events.
    transfer_.writeButton(settings_, 1, 2);
    const auto sends = link_.sentHex();
    ASSERT_EQ(sends.size(), 2u);
    // 256 + 66 + 8 = 330 = 0x14A. The slot is 0, because Hello is the only macro, and the loop
    // count 3 comes from the file.
    EXPECT_EQ(sends[0], "02F34A01040000009100030000000000");  // 256+66+8: slot 0, 3 loops
    EXPECT_EQ(sends[1].substr(0, 28), "04F37804C8000000840400840500");

    // The full upload writes the other buttons, then one rebuild places the
    // macro buttons and the macro, however many buttons play it.
    assignMacro(2, 4, "Hello");
    assignMacro(4, 8, "Hello");
    link_.calls.clear();
    transfer_.sendAll(settings_);
    const auto all = signatures(link_.calls);
    // Profile 2, button 4 and profile 4, button 8 now play Hello too, yet F3:014A is still written
    // once, and only after F3:014E, a button that plays no macro.
    const auto at = std::find(all.begin(), all.end(), "F3:014A");
    ASSERT_NE(at, all.end());
    EXPECT_EQ(std::count(all.begin(), all.end(), "F3:014A"), 1);
    EXPECT_LT(std::find(all.begin(), all.end(), "F3:014E"), at) << "the other buttons first";
    // The slot is written once, however many buttons play it.
    EXPECT_EQ(std::count(all.begin(), all.end(), "M:0478"), 1);
    // signatures and sentHex both list only sends, in the same order, so the same index names the
    // same report.
    EXPECT_EQ(link_.sentHex()[size_t(at - all.begin())], sends[0]);
}

TEST_F(TransferFixture, MacroByNumberGoesToTheSlotItsButtonsPlay) {
    // Numbers 3 and 0 in "MACRO_LIST", but the buttons meet "Other" first:
    // "Hello" plays from slot 1, and a write to slot 3 would miss it.
    writeMacroFile("Hello", 2, 1);
    writeMacroFile("Spare", 1, 1);
    common::ProfileFile list(settingsPath_);
    list.WriteString("MACRO_LIST", "0", "Other");
    list.WriteString("MACRO_LIST", "3", "Hello");
    list.WriteString("MACRO_LIST", "5", "Spare");
    assignMacro(0, 0, "Other");
    assignMacro(2, 1, "Hello");
    assignMacro(4, 3, "Other");

    // Other, met first in profile 0, takes slot 0, and Hello takes slot 1 at 1144 + 200 = 0x540.
    macros_.writeByNumber(settings_, 3, false);
    macros_.writeByNumber(settings_, 5, false);  // played by no button: nothing
    macros_.writeByNumber(settings_, 4, true);   // no macro with number 4: nothing
    // The events at 1144 + 200, then the button that plays them, with the
    // file's loop count: a changed loop setting reaches the mouse too.
    const auto sends = link_.sentHex();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0].substr(0, 28), "04F34005C8000000840400840500");
    // 432 + 66 + 4 = 502 = 0x1F6 is profile 2, button 1, with a loop count of 1.
    EXPECT_EQ(sends[1], "02F3F601040000009101010000000000");  // 432 + 66 + 4: slot 1, once

    link_.calls.clear();
    list.WriteInt("MACRO_LIST", "9", 0);
    // A changed LoopTime in the file is picked up on the next write, and the button report now
    // carries 04.
    common::ProfileFile(macroFolder_ + "Hello.macro").WriteInt("Setting", "LoopTime", 4);
    macros_.writeByNumber(settings_, 3, false);
    ASSERT_EQ(link_.sentHex().size(), 2u);
    EXPECT_EQ(link_.sentHex()[1], "02F3F601040000009101040000000000");

    // Cleared: the slot "Hello" plays from, not slot 3.
    link_.calls.clear();
    macros_.writeByNumber(settings_, 3, true);
    const auto cleared = link_.sentHex();
    ASSERT_EQ(cleared.size(), 1u);
    // When cleared, only the events at 0x540 are zeroed and no button report follows.
    EXPECT_EQ(cleared[0].substr(0, 16), "04F34005C8000000");
    EXPECT_EQ(cleared[0].substr(16), std::string(2048 - 16, '0'));
}

TEST_F(TransferFixture, MacroNamesThatLeaveTheFolderReadNothing) {
    QFile outside(folders_.configHome() + "/secret.macro");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // The name "../secret" resolves outside the macro folder. The events sent are all zeros, so
    // that file's contents are never read.
    writeMacroFile("../secret", 3, 1);  // lands outside the macro folder
    common::ProfileFile(settingsPath_).WriteString("MACRO_LIST", "0", "../secret");
    assignMacro(0, 0, "../secret");
    macros_.writeByNumber(settings_, 0, false);
    EXPECT_EQ(link_.sentHex().at(0).substr(16), std::string(2048 - 16, '0'));

    // Read back under such a name: no file anywhere, the list unchanged.
    auto memory = link_.mouse.memory();
    // Slot 0 holds one event, so a read-back under that name would have data to write.
    memory[1144] = 0x84;
    memory[1145] = 0x04;
    link_.mouse.setMemory(memory);
    QFile::remove(folders_.configHome() + "/secret.macro");
    macros_.readBack(settings_, 0);
    EXPECT_FALSE(QFile::exists(folders_.configHome() + "/secret.macro"));
    EXPECT_EQ(common::ProfileFile(settingsPath_).GetString("MACRO_LIST", "0"), "../secret");
}

// Slot 2 at 1144 + 400 holds three events. Slot 0 starts with FF FF FF and reads as empty.
TEST_F(TransferFixture, MacroReadBackWritesFilesAndNames) {
    auto memory = link_.mouse.memory();
    const uint8_t three[9] = {0x84, 0xE0, 0, 0x06, 0x0A, 0, 0x04, 0xE0, 0};
    std::copy_n(three, 9, &memory[1144 + 400]);  // slot 2
    const uint8_t ff[3] = {0xFF, 0xFF, 0xFF};
    std::copy_n(ff, 3, &memory[1144]);  // slot 0: nothing
    link_.mouse.setMemory(memory);
    common::ProfileFile list(settingsPath_);
    list.WriteString("MACRO_LIST", "0", "Keep");

    for (int slot = 0; slot < 3; ++slot) {
        macros_.readBack(settings_, slot);
    }

    // An empty slot neither renames "Keep" nor creates a file for it.
    EXPECT_EQ(list.GetString("MACRO_LIST", "0"), "Keep");
    EXPECT_FALSE(QFile::exists(macroFolder_ + "Keep.macro"));
    EXPECT_TRUE(list.keyNames("MACRO_LIST").contains("1"));
    // Slot 1 gets the key "1" with an empty name. Slot 2 is named from the fixture's "Macro" plus
    // the slot number, giving "Macro2".
    EXPECT_EQ(list.GetString("MACRO_LIST", "1"), "");
    EXPECT_EQ(list.GetString("MACRO_LIST", "2"), "Macro2");
    const common::ProfileFile file(macroFolder_ + "Macro2.macro");
    EXPECT_EQ(file.GetInt("Setting", "Count", -1), 3);
    EXPECT_EQ(file.GetInt("Setting", "LoopTime", -1), 0);
    EXPECT_EQ(file.GetString("Setting", "MacroFilePath"), macroFolder_ + "Macro2.macro");
    uint8_t block[180];
    ASSERT_TRUE(file.GetStruct("Setting", "MacroSetting_0", block, sizeof block));
    EXPECT_TRUE(std::equal(three, three + 9, block));
    // Four reads of 50 bytes per slot, on report id 3.
    size_t reads = 0;
    for (const auto& c : link_.calls) {
        if (c.op == LinkCall::Read) {
            EXPECT_EQ(c.bytes.size(), 64u);
            EXPECT_EQ(c.bytes[0], 3);
            ++reads;
        }
    }
    EXPECT_EQ(reads, 12u);
}

TEST_F(TransferFixture, MacroReadBackKeepsMacrosOfOtherSlots) {
    // "A" is number 0 but played by no button; "B" (number 1) is the one
    // macro the buttons play, so it sits in slot 0. Slot 1 still holds an
    // older macro. Neither may replace the user's files of "A" and "B".
    writeMacroFile("A", 1, 2);
    writeMacroFile("B", 1, 2);
    common::ProfileFile list(settingsPath_);
    list.WriteString("MACRO_LIST", "0", "A");
    list.WriteString("MACRO_LIST", "1", "B");
    // B is the only macro a button plays, so it takes slot 0, while A keeps its file and list
    // entry.
    assignMacro(3, 0, "B");
    auto memory = link_.mouse.memory();
    const uint8_t played[6] = {0x84, 0x1E, 0, 0x04, 0x1E, 0};
    const uint8_t old[3] = {0x84, 0x2C, 0};
    std::copy_n(played, 6, &memory[1144]);
    std::copy_n(old, 3, &memory[1144 + 200]);
    link_.mouse.setMemory(memory);
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray fileOfA = contents(macroFolder_ + "A.macro");
    ASSERT_FALSE(fileOfA.isEmpty());

    for (int slot = 0; slot < 3; ++slot) {
        macros_.readBack(settings_, slot);
    }

    // A's file is unchanged byte for byte, B gets slot 0's two events, and the old macro in slot 1
    // creates no list entry.
    EXPECT_EQ(contents(macroFolder_ + "A.macro"), fileOfA);
    const common::ProfileFile b(macroFolder_ + "B.macro");
    EXPECT_EQ(b.GetInt("Setting", "Count", -1), 2);
    uint8_t block[180];
    ASSERT_TRUE(b.GetStruct("Setting", "MacroSetting_0", block, sizeof block));
    EXPECT_TRUE(std::equal(played, played + 6, block));
    EXPECT_EQ(list.GetString("MACRO_LIST", "0"), "A");
    EXPECT_EQ(list.GetString("MACRO_LIST", "1"), "B");
    EXPECT_EQ(list.GetString("MACRO_LIST", "2"), "");
}

TEST_F(TransferFixture, MacroReadBackKeepsTheFilesLoopAndStoresOnlyEvents) {
    // "B" plays from slot 0; the mouse's slot holds two events and then
    // erased memory (FF).
    writeMacroFile("B", 1, 5);
    common::ProfileFile file(macroFolder_ + "B.macro");
    file.WriteString("Setting", "Note", "mine");
    common::ProfileFile(settingsPath_).WriteString("MACRO_LIST", "0", "B");
    assignMacro(1, 2, "B");
    auto memory = link_.mouse.memory();
    // Two events are followed by erased memory (FF) up to 200 bytes.
    std::fill_n(&memory[1144], 200, 0xFF);
    const uint8_t played[6] = {0x84, 0x1E, 0, 0x04, 0x1E, 0};
    std::copy_n(played, 6, &memory[1144]);
    link_.mouse.setMemory(memory);

    macros_.readBack(settings_, 0);

    // Count 2 comes from the events before the FF bytes. LoopTime and other keys already in the
    // file are left as they were.
    EXPECT_EQ(file.GetInt("Setting", "Count", -1), 2);
    EXPECT_EQ(file.GetInt("Setting", "LoopTime", -1), 5) << "the user's loop setting";
    EXPECT_EQ(file.GetString("Setting", "Note"), "mine");
    uint8_t block[180];
    ASSERT_TRUE(file.GetStruct("Setting", "MacroSetting_0", block, sizeof block));
    EXPECT_TRUE(std::equal(played, played + 6, block));
    EXPECT_TRUE(std::all_of(block + 6, block + 180, [](uint8_t b) { return b == 0; }))
        << "erased memory after the events is not stored";
}

}  // namespace
}  // namespace tx::test
