/*
 * Turns MouseSettings into writes at the mouse's memory addresses through ReportProtocol, and
 * reads them back. Each single-setting writer writes its bytes and commits its group when asked
 * to, except the wheel and lighting writers, which always commit. sendAll chains the writers in a
 * fixed order, with one macro rebuild through MacroTransfer and a final run of commits. queryAll
 * reads inside brackets and saves the record only if no report failed. sendKeyTable streams the
 * key table through consumer writes, paced against a moving deadline.
 */
#include "service/protocol/ConfigTransfer.h"

#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "platform/Log.h"
#include "service/ServiceLog.h"
#include "service/protocol/DeviceEncoding.h"
#include "service/protocol/Encipher.h"
#include "service/protocol/KeyTable.h"
#include "service/protocol/MacroTransfer.h"
#include "service/protocol/ReportProtocol.h"

#include <QString>
#include <algorithm>

namespace tx::service {

namespace {

using common::MouseSettings;

constexpr int kStages = MouseSettings::kDpiStages;
constexpr int kWrittenButtons = 9;  // buttons 1-9 live in the mouse's profile blocks

// Keeps only the low eight bits; for example, 300 (0x12C) becomes 0x2C (44).
uint8_t low(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// For example, profile 1, button 2: 256 + 66 + 4 * 2 = 330.
uint16_t buttonAddress(int profile, int button) {
    return static_cast<uint16_t>(encoding::profileBase(profile) + address::kButtons + 4 * button);
}

}  // namespace

ConfigTransfer::ConfigTransfer(ReportProtocol& protocol, MacroTransfer& macros)
    : protocol_(protocol), macros_(macros) {}

void ConfigTransfer::writeProfile(int profile, bool commit) {
    // The profile is written as two bytes: its low byte, then 0.
    protocol_.write(address::kProfile, {low(profile), 0});
    if (commit) {
        protocol_.commit(ReportProtocol::kCommitProfile);
    }
}

void ConfigTransfer::writeDpiStage(const MouseSettings& s, bool commit) {
    writeStageOf(s.profile, s.dpi, commit);
}

// Only the given profile's block receives the stage; commits go to the DPI group.
void ConfigTransfer::writeStageOf(int profile, int stage, bool commit) {
    protocol_.write(static_cast<uint16_t>(encoding::profileBase(profile) + address::kStage),
                    {low(stage)});
    if (commit) {
        protocol_.commit(ReportProtocol::kCommitDpi);
    }
}

void ConfigTransfer::writeDpiStageEntry(const MouseSettings& s, int stage, bool commit) {
    // The entry goes into every profile's block as {1, v, 0, v, 0}; for example, level 10 gives v
    // = 38, and stage 2 of profile 0 sits at 64 + 4 + 12 = 80.
    const uint8_t v = encoding::dpiLevelByte(s.dpiStages[stage].level);
    for (int p = 0; p < encoding::kProfiles; ++p) {
        protocol_.write(
            static_cast<uint16_t>(encoding::profileBase(p) + address::kStageEntries + 6 * stage),
            {1, v, 0, v, 0});
    }
    if (commit) {
        protocol_.commit(ReportProtocol::kCommitDpi);
    }
}

void ConfigTransfer::writeReportRate(const MouseSettings& s, bool commit) {
    const uint8_t r = low(s.pollingRate);
    // The rate byte is written three times at 0x32 and twice at 0x38, each copy followed by 0.
    protocol_.write(address::kReportRate, {r, 0, r, 0, r, 0});
    protocol_.write(address::kReportRateCopy, {r, 0, r, 0});
    if (commit) {
        protocol_.commit(ReportProtocol::kCommitReportRate);
    }
}

void ConfigTransfer::writeDoubleClick(const MouseSettings& s, bool commit) {
    // Double-click speed is set through setValue instead of a memory write, but it is committed
    // with the DPI group.
    protocol_.setValue(low(s.doubleClickSpeed));
    if (commit) {
        protocol_.commit(ReportProtocol::kCommitDpi);
    }
}

void ConfigTransfer::writeWheel(const MouseSettings& s) {
    const uint8_t w = low(s.wheelScrollLines);
    // Five copies of the line count, each followed by 0, are sent in one long report.
    const uint8_t copies[10] = {w, 0, w, 0, w, 0, w, 0, w, 0};
    protocol_.writeLong(address::kWheel, copies);
    protocol_.commit(ReportProtocol::kCommitWheel);
}

void ConfigTransfer::writeLighting(MouseSettings& s) {
    // Index c selects bit 1 << c at 0x446 and the record at 0x448 + 8c; for example, c = 2 gives
    // bit 0x04 and record 0x458. The record holds flags and colour at +0 to +3, speed at +5 and
    // level at +7. The limited speed is stored back into ledModes[0].
    const int c = encoding::lightingIndex(s.ledMode, s.ledStateOn);
    s.ledModes[0].speed = encoding::lightingSpeed(s.ledModes[0].speed);
    const auto record = static_cast<uint16_t>(address::kLightingRecords + 8 * c);
    protocol_.write(address::kLightingBit, {static_cast<uint8_t>(1 << c)});
    protocol_.write(record, {encoding::lightingFlags(s.ledMode, s.ledColor), low(s.ledColor),
                             low(s.ledColor >> 8), low(s.ledColor >> 16)});
    protocol_.write(static_cast<uint16_t>(record + 5), {low(s.ledModes[0].speed)});
    protocol_.write(static_cast<uint16_t>(record + 7),
                    {encoding::lightingLevel(s.ledModes[0].level)});
    protocol_.commit(ReportProtocol::kCommitLighting);
}

void ConfigTransfer::writeButton(const MouseSettings& s, int profile, int button) {
    const common::ButtonAssignment& record = s.groups[profile].buttons[button];
    // A macro button is not written as four bytes; the full rebuild places it along with every
    // other macro.
    if (record.code == common::kCodeMacro) {
        macros_.rebuild(s);
        return;
    }
    protocol_.write(buttonAddress(profile, button), common::ButtonFunction::encode(record));
}

void ConfigTransfer::writeEndMarkers(int which) {
    for (int p = 0; p < encoding::kProfiles; ++p) {
        // Writes 0xFFFF at base + 170 of each selected profile; kAllProfiles (170) never equals a
        // profile index from 0 to 4.
        if (which == kAllProfiles || which == p) {
            protocol_.write(static_cast<uint16_t>(encoding::profileBase(p) + address::kEndMarker),
                            {0xFF, 0xFF});
        }
    }
}

void ConfigTransfer::clearWord() {
    protocol_.write(address::kClearWord, {0, 0});
}

void ConfigTransfer::sendAll(MouseSettings& s) {
    // Among the settings writes, only the double-click and profile writes commit; the rest rely on
    // the commits at the end.
    clearWord();
    writeLighting(s);
    writeReportRate(s, false);
    writeWheel(s);
    writeDpiStage(s, false);
    for (int i = 0; i < kStages; ++i) {
        writeDpiStageEntry(s, i, false);
    }
    writeDoubleClick(s, true);
    writeProfile(s.profile, true);
    // One rebuild places every macro button and every macro; doing it once
    // per macro button wrote the same slots again for each of them.
    bool macros = false;
    for (int p = 0; p < encoding::kProfiles; ++p) {
        for (int b = 0; b < kWrittenButtons; ++b) {
            if (s.groups[p].buttons[b].code == common::kCodeMacro) {
                macros = true;
            } else {
                writeButton(s, p, b);
            }
        }
    }
    if (macros) {
        macros_.rebuild(s);
    }
    // End markers and the closing commits come after all buttons and macros have been written.
    writeEndMarkers(kAllProfiles);
    protocol_.commit(ReportProtocol::kCommitProfile);
    protocol_.commit(ReportProtocol::kCommitDpi);
    protocol_.commit(ReportProtocol::kCommitProfile);
    debugf("SendAll2Mouse\n");
}

void ConfigTransfer::confirmReceived() {
    protocol_.read(address::kProfile, 1);
}

bool ConfigTransfer::queryAll(MouseSettings& s, const QString& settingsPath) {
    debugf("QueryAllFrMouse\n");
    protocol_.beginTransfer();
    protocol_.beginBracket();
    // Every field takes the first byte of its read, except the colour and the stage entries.
    s.profile = protocol_.read(address::kProfile, 1)[0];

    const encoding::Lighting lighting =
        encoding::lightingOf(protocol_.read(address::kLightingBit, 1)[0]);
    s.ledMode = lighting.mode;
    s.ledStateOn = lighting.on;
    const auto colour = protocol_.read(
        static_cast<uint16_t>(address::kLightingRecords + 1 + 8 * lighting.index), 7);
    // Only the first three of the seven bytes are used, low byte first; for example, 0x11, 0x22,
    // 0x33 gives 0x332211.
    s.ledColor = colour[0] | colour[1] << 8 | colour[2] << 16;

    s.pollingRate = protocol_.read(address::kReportRate, 1)[0];
    // Stage and entries are read from profile 0's block only, although writeDpiStageEntry writes
    // them into every profile's block.
    const uint16_t base = encoding::profileBase(0);
    s.dpi = protocol_.read(static_cast<uint16_t>(base + address::kStage), 1)[0];
    for (int i = 0; i < kStages; ++i) {
        const auto entry =
            protocol_.read(static_cast<uint16_t>(base + address::kStageEntries + 6 * i), 5);
        // The level is decoded from entry[1], and the raw entry[1] and entry[3] are kept as well.
        s.dpiStages[i] = {0, encoding::dpiLevelOf(entry[1]), entry[1], entry[3]};
    }
    s.doubleClickSpeed = protocol_.read(address::kDoubleClick, 1)[0];
    protocol_.endBracket();

    for (int slot = 0; slot < MacroTransfer::kReadBackSlots; ++slot) {
        // Each macro slot is read inside its own bracket.
        protocol_.beginBracket();
        macros_.readBack(s, slot);
        protocol_.endBracket();
    }

    protocol_.beginBracket();
    for (int p = 0; p < encoding::kProfiles; ++p) {
        for (int b = 0; b < kWrittenButtons; ++b) {
            const auto bytes = protocol_.read(buttonAddress(p, b), 4);
            common::ButtonFunction::decode({bytes[0], bytes[1], bytes[2], bytes[3]},
                                           s.groups[p].buttons[b]);
        }
    }
    protocol_.endBracket();
    // Failures are checked once at the end, so s may already hold the zeros that were read, but
    // the file is left untouched.
    if (protocol_.failed()) {
        qCWarning(lcService) << "reading the mouse back failed; the settings file is unchanged";
        return false;
    }
    s.save(settingsPath, common::PendingChanges::Marker::Keep);  // what the mouse holds
    return true;
}

void ConfigTransfer::sendKeyTable(const MouseSettings& s) {
    const KeyTable table =
        KeyTable::build(s.groups[std::clamp(s.profile, 0, MouseSettings::kProfiles - 1)]);
    protocol_.sendAnnouncement({0x07, 0x04, 0x01, 0x40, 0x00, 0x00, 0x00, 0x00});

    // Absolute deadlines: the 200 pauses of 10 ms add up without drift.
    platform::DeadlineClock& clock = protocol_.clock();
    auto deadline = clock.now();
    const auto pause = [&] {
        // The deadline moves on even after a failure, but no sleep happens then, so a failed
        // transfer ends without waiting.
        deadline += ReportProtocol::kChunkPause;
        if (!protocol_.failed()) {
            clock.sleepUntil(deadline);
        }
    };
    for (size_t at = 0; at < table.headers.size(); at += 8) {
        // Byte 0 of the buffer is a spare leading byte; the nine bytes are enciphered together,
        // and only bytes 1 to 8 are sent.
        uint8_t buffer[9] = {};
        std::copy_n(&table.headers[at], 8, buffer + 1);
        debugBytes(buffer);
        protocol_.encipher().encode(buffer);
        protocol_.writeConsumer(buffer + 1);
        pause();
    }
    // The second announcement is enciphered the same way; the scripts that follow are sent as they
    // are, in 8-byte chunks.
    uint8_t announcement[9] = {0, 0x07, 0x05, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00};
    protocol_.encipher().encode(announcement);
    std::array<uint8_t, 8> second{};
    std::copy_n(announcement + 1, 8, second.begin());
    protocol_.sendAnnouncement(second);
    for (size_t at = 0; at < table.scripts.size(); at += 8) {
        protocol_.writeConsumer(&table.scripts[at]);
        pause();
    }
}

}  // namespace tx::service
