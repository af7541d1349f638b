/*
 * Gives the transfer tests a fake mouse with the service's whole transfer chain built on top of
 * it, plus helpers that shorten sent reports to readable signatures. The members are declared in
 * the order construction needs, because each later part takes references to earlier ones: folders
 * and paths, then link, device list and clock, then DeviceChannel, Encipher, ReportProtocol,
 * MacroTransfer and ConfigTransfer. The constructor registers two devices on the fake link, loads
 * the private settings file, resets every profile to its defaults and creates the macro folder.
 * The helpers let tests compare the order of writes without their payloads.
 */
#pragma once

#include "ServiceFakes.h"
#include "TestFolders.h"
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "service/link/DeviceChannel.h"
#include "service/link/DeviceList.h"
#include "service/protocol/ConfigTransfer.h"
#include "service/protocol/Encipher.h"
#include "service/protocol/KeyTable.h"
#include "service/protocol/MacroTransfer.h"
#include "service/protocol/ReportProtocol.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

namespace tx::test {

// A short name of a report: "F3:0446" (command and address), "F1:2,4"
// (commit), "F5:0" (bracket), "F6:0C" (value), "M:0478" (macro slot), "A:04"
// (key table announcement).
inline std::string signature(const LinkCall& call) {
    // Byte 0 picks the report kind: 7 for an announcement and 4 for a macro slot. Otherwise byte 1
    // is the command. Addresses are little-endian from bytes 2 and 3, so 02 F3 46 04 gives
    // "F3:0446" and 04 F3 78 04 gives "M:0478".
    const auto& b = call.bytes;
    // 32 characters hold the longest form, such as "F1:255,255".
    char text[32];
    if (b[0] == 7) {
        std::snprintf(text, sizeof text, "A:%02X", b[1]);
    } else if (b[0] == 4) {
        std::snprintf(text, sizeof text, "M:%04X", b[2] | b[3] << 8);
    } else if (b[1] == 0xF1) {
        std::snprintf(text, sizeof text, "F1:%d,%d", b[2], b[3]);
    } else if (b[1] == 0xF5) {
        std::snprintf(text, sizeof text, "F5:%d", b[2]);
    } else if (b[1] == 0xF6) {
        std::snprintf(text, sizeof text, "F6:%02X", b[2]);
    } else {
        // Any other command is shown with its 16-bit address, for example F3 reports.
        std::snprintf(text, sizeof text, "%02X:%04X", b[1], b[2] | b[3] << 8);
    }
    return text;
}

inline std::vector<std::string> signatures(const std::vector<LinkCall>& calls) {
    // Only Send calls are kept, so reads and consumer reports in the same call log do not show up.
    std::vector<std::string> out;
    for (const auto& c : calls) {
        if (c.op == LinkCall::Send) {
            out.push_back(signature(c));
        }
    }
    return out;
}

// The transfers on a fake mouse, with a private settings file and macro folder.
class TransferFixture : public ::testing::Test {
protected:
    TransferFixture()
        : settingsPath_(folders_.configHome() + "/Mouse.ini"),
          macroFolder_(folders_.configHome() + "/Macro/"),
          channel_(link_, devices_),
          encipher_(folders_.scratch() + "/"),
          protocol_(channel_, clock_, encipher_),
          macros_(protocol_, settingsPath_, macroFolder_, [] { return QStringLiteral("Macro"); }),
          transfer_(protocol_, macros_) {
        // Two entries under device 1 are registered before any transfer runs: one on the consumer
        // usage page and one on the vendor usage page.
        devices_.append({1, FakeMouseLink::kConsumerId, 1, service::kConsumerUsagePage});
        devices_.append({1, FakeMouseLink::kVendorId, 1, service::kVendorUsagePage});
        // Every profile is reset after loading, so each test starts from the defaults whatever the
        // file held.
        settings_.reload(settingsPath_);
        for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
            settings_.resetProfileDefaults(p);
        }
        // The folder must exist before writeMacroFile saves files into it.
        QDir().mkpath(macroFolder_);
    }

    // Writes a macro of count three-byte events, 84 (4+i) 00, into a 180-byte block, which holds
    // 60 events. For count 2 the block starts 84 04 00 84 05 00. Count and LoopTime are stored
    // beside the block.
    void writeMacroFile(const QString& name, int count, int loopTime) {
        common::ProfileFile file(macroFolder_ + name + ".macro");
        uint8_t block[180] = {};
        for (int i = 0; i < count; ++i) {
            block[3 * i] = 0x84;
            block[3 * i + 1] = static_cast<uint8_t>(4 + i);
        }
        file.WriteInt("Setting", "Count", count);
        file.WriteInt("Setting", "LoopTime", loopTime);
        file.WriteStruct("Setting", "MacroSetting_0", block, sizeof block);
    }

    // number defaults to 1; the continuous-macro test passes kContinuousMacro instead.
    void assignMacro(int profile, int button, const QString& name, uint8_t number = 1) {
        auto& b = settings_.groups[profile].buttons[button];
        b.code = common::kCodeMacro;
        b.number = number;
        b.setMacro(name);
    }

    TestFolders folders_;
    QString settingsPath_;
    QString macroFolder_;
    FakeMouseLink link_;
    service::DeviceList devices_;
    ManualClock clock_;
    service::DeviceChannel channel_;
    service::Encipher encipher_;
    service::ReportProtocol protocol_;
    service::MacroTransfer macros_;
    service::ConfigTransfer transfer_;
    // Declared last and value-initialized; the constructor body then fills it.
    common::MouseSettings settings_{};
};

}  // namespace tx::test
