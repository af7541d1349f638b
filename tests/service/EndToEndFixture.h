#pragma once

// The real programs together, each test with private folders: the virtual
// mouse, the service on its virtual backend, and the command-line client.
#include "MouseServer.h"
#include "ProgramRunner.h"
#include "ServiceFakes.h"
#include "TestFolders.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "service/link/DeviceChannel.h"
#include "service/link/DeviceList.h"
#include "service/protocol/ConfigTransfer.h"
#include "service/protocol/Encipher.h"
#include "service/protocol/MacroTransfer.h"
#include "service/protocol/ReportProtocol.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tx::test {

struct ProgramResult {
    int status;
    QString out;
    QString err;
};

inline ProgramResult runProgram(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(binDir() + "/" + program, args);
    if (!process.waitForFinished(20000)) {
        return {-1, {}, {}};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline ProgramResult vmouse(const QStringList& args) {
    return runProgram("tx90r4-vmouse", args);
}

inline vmouse::VirtualMouse::Memory dump() {
    vmouse::VirtualMouse::Memory memory{};
    const ProgramResult run = vmouse({"dump"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
        const auto parts = line.split(' ');
        const int address = parts[0].toInt(nullptr, 16);
        const QByteArray bytes = QByteArray::fromHex(parts[1].toLatin1());
        std::copy(bytes.begin(), bytes.end(), memory.begin() + address);
    }
    return memory;
}

// Bytes the mouse must hold, written out from its memory layout rather than
// computed with the service's encoders (a fault there would hide itself): an
// address and the bytes from there as upper-case hex.
struct MouseBytes {
    int address;
    std::string hex;
};

// What differs between the mouse's memory and the bytes it must hold, one
// "at ADDRESS: ACTUAL, not EXPECTED" each; empty when nothing does.
inline std::string differences(const vmouse::VirtualMouse::Memory& memory,
                               const std::vector<MouseBytes>& expected) {
    std::string out;
    for (const MouseBytes& bytes : expected) {
        const std::string actual =
            vmouse::VirtualMouse::hex(&memory[size_t(bytes.address)], bytes.hex.size() / 2);
        if (actual != bytes.hex) {
            out +=
                "at " + std::to_string(bytes.address) + ": " + actual + ", not " + bytes.hex + "\n";
        }
    }
    return out;
}

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd()
        : memoryFile_(folders_.scratch() + "/vmouse.bin"),
          logFile_(folders_.scratch() + "/vmouse.log") {
        // No tray companion in tests.
        QDir().mkpath(QFileInfo(userFile()).absolutePath());
        common::ProfileFile(userFile()).WriteInt("Setting", "TrayEnabled", 0);
    }

    std::unique_ptr<ProgramRunner> startMouse() {
        auto mouse = std::make_unique<ProgramRunner>(
            binDir() + "/tx90r4-vmouse", QStringList{"--memory", memoryFile_, "--log", logFile_});
        EXPECT_TRUE(mouse->start());
        EXPECT_TRUE(pumpUntil([] { return vmouse({"dump"}).status == 0; }));
        return mouse;
    }
    std::unique_ptr<ProgramRunner> startService() {
        auto service =
            std::make_unique<ProgramRunner>(binDir() + "/calvane", QStringList{"--hid", "virtual"});
        EXPECT_TRUE(service->start());
        return service;
    }
    bool waitForReadBack(size_t count = 1) {
        return pumpUntil([&] {
            return std::count(config_.received.begin(), config_.received.end(),
                              RecordingWindow::Message{tx::msg::kMouseChanged, 0, 0}) >=
                   static_cast<long>(count);
        });
    }
    // The virtual mouse's exchange log, a line a report.
    QStringList logLines() const {
        QFile log(logFile_);
        return log.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(log.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    QString userFile() const { return folders_.configHome() + "/TX90R4/GamingMouse/Mouse.ini"; }
    int fileInt(const char* key) const {
        return common::ProfileFile(userFile()).GetInt("Setting", key, -99);
    }
    // What the whole upload of the user's file makes of `before`: the same
    // transfer on a copy of the mouse, in this process.
    vmouse::VirtualMouse::Memory uploadedInProcess(const vmouse::VirtualMouse::Memory& before,
                                                   const QString& macroFolder) const {
        FakeMouseLink link;
        link.mouse.setMemory(before);
        service::DeviceList devices;
        devices.append({1, FakeMouseLink::kConsumerId, 1, service::kConsumerUsagePage});
        devices.append({1, FakeMouseLink::kVendorId, 1, service::kVendorUsagePage});
        service::DeviceChannel channel(link, devices);
        ManualClock clock;
        service::Encipher encipher(folders_.scratch() + "/");
        service::ReportProtocol protocol(channel, clock, encipher);
        service::MacroTransfer macros(protocol, userFile(), macroFolder, {});
        service::ConfigTransfer transfer(protocol, macros);
        auto expected = std::make_unique<common::MouseSettings>();
        expected->reload(userFile());
        transfer.sendAll(*expected);
        return link.mouse.memory();
    }

    TestFolders folders_;
    QString memoryFile_;
    QString logFile_;
    RecordingWindow config_{tx::msg::kConfigTitle};
};

}  // namespace tx::test
