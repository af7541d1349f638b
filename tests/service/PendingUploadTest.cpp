// Nothing saved is lost on its way to the mouse: changes saved while the
// service or the mouse is away, uploads cut off by an unplug, and macros past
// the mouse's slots, with the real service, command-line client and virtual
// mouse.
#include "EndToEndFixture.h"
#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "platform/WindowLink.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <memory>
#include <thread>
#include <vector>

namespace tx::test {
namespace {

using common::MouseSettings;
using common::PendingChanges;
using Memory = vmouse::VirtualMouse::Memory;
using namespace std::chrono_literals;
namespace msg = tx::msg;

const QString kLater = "saved; the mouse gets it when it is next connected";

class PendingUpload : public EndToEnd {
protected:
    QString macroFolder() const { return QFileInfo(userFile()).absolutePath() + "/Macro/"; }
    QString macroPath(const QString& name) const {
        return common::MacroFile::path(macroFolder(), name);
    }
    QString stamp() const { return PendingChanges::stamp(userFile()); }
    std::unique_ptr<MouseSettings> fileSettings() const {
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        s->load(userFile());
        return s;
    }
    // A macro of one key press, saved as the macro editor saves it.
    void saveMacro(const QString& name, uint8_t key) {
        QDir().mkpath(macroFolder());
        common::MacroBlock block{};
        block.events[0] = common::MacroEvent::key(key, true);
        ASSERT_TRUE(common::MacroFile::write(macroPath(name), 1, 0, block));
    }
    uint8_t macroFileKey(const QString& name) const {
        common::MacroBlock block{};
        common::MacroFile::read(macroPath(name), nullptr, nullptr, &block);
        return reinterpret_cast<const uint8_t*>(&block)[1];
    }
    // The key of a slot's first event (macro slots of 200 bytes from 1144).
    static uint8_t slotKey(const Memory& m, int slot) { return m[1144 + 200 * slot + 1]; }
    Memory memoryFile() const {
        Memory memory{};
        QFile file(memoryFile_);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.size(), qsizetype(memory.size()));
        std::copy_n(bytes.begin(), std::min(bytes.size(), qsizetype(memory.size())),
                    memory.begin());
        return memory;
    }
    Memory uploaded(const Memory& before) const { return uploadedInProcess(before, macroFolder()); }
    // A first start reads the mouse back, so the file holds every setting.
    std::unique_ptr<ProgramRunner> startAfterReadBack() {
        auto service = startService();
        EXPECT_TRUE(waitForReadBack());
        return service;
    }
};

TEST_F(PendingUpload, ChangesMadeWhileTheServiceIsStoppedReachTheMouseAtItsStart) {
    auto mouse = startMouse();
    {
        auto service = startAfterReadBack();
        service->terminate();
        ASSERT_EQ(service->waitForExit(5s), 0);
    }
    for (const QStringList& args :
         {QStringList{"dpi", "3", "2500"}, QStringList{"led", "color", "#00ff00"},
          QStringList{"button", "6", "middle"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProgramResult run = runProgram("tx90r4ctl", args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.contains("calvane is not running: " + kLater)) << run.err.toStdString();
    }
    ASSERT_FALSE(stamp().isEmpty());
    const auto changed = fileSettings();
    ASSERT_EQ(changed->dpiStages[2].level, 9);
    ASSERT_EQ(changed->profile, 0);

    auto service = startService();
    ASSERT_TRUE(pumpUntil([&] { return stamp().isEmpty(); }));
    const auto kept = fileSettings();
    EXPECT_EQ(kept->dpiStages[2].level, 9);
    EXPECT_EQ(kept->ledColor, 0x00FF00);
    EXPECT_EQ(kept->groups[0].buttons[5].code, 3);
    // Profile 1's block starts at 64: stage 3 at + 4 + 12 (level 9 stored as
    // 9 + 28), button 6 at + 66 + 20; the lighting stays mode bit 0, whose
    // record at 0x448 holds the colour's low, middle and high byte from + 1.
    EXPECT_EQ(differences(dump(), {{64 + 16, "0125002500"},
                                   {0x446, "01"},
                                   {0x448 + 1, "00FF00"},
                                   {64 + 66 + 20, "83000000"}}),
              "");
}

// A macro edited while the mouse is unplugged is the only copy of it: the
// next plug sends it instead of reading the old one back over it.
TEST_F(PendingUpload, MacroEditedWhileTheMouseIsUnpluggedIsKept) {
    auto mouse = startMouse();
    auto service = startAfterReadBack();
    auto s = fileSettings();
    auto& button = s->groups[s->profile].buttons[6];
    button.code = common::kCodeMacro;
    button.number = 1;
    button.setMacro("burst");
    ASSERT_TRUE(s->save(userFile()));
    saveMacro("burst", 0x1E);
    ASSERT_EQ(runProgram("tx90r4ctl", {"send", msg::kServiceTitle, "0x4FF"}).status, 0);
    EXPECT_TRUE(stamp().isEmpty());
    EXPECT_TRUE(PendingChanges::stamp(macroPath("burst")).isEmpty());
    EXPECT_EQ(slotKey(dump(), 0), 0x1E);

    ASSERT_EQ(vmouse({"unplug"}).status, 0);
    ASSERT_TRUE(pumpUntil([&] { return fileInt("Device") == 0; }));
    saveMacro("burst", 0x1F);
    const ProgramResult run = runProgram("tx90r4ctl", {"led", "color", "#102030"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.contains("the mouse is not connected: " + kLater)) << run.err.toStdString();

    ASSERT_EQ(vmouse({"plug"}).status, 0);
    ASSERT_TRUE(pumpUntil(
        [&] { return stamp().isEmpty() && PendingChanges::stamp(macroPath("burst")).isEmpty(); }));
    EXPECT_EQ(macroFileKey("burst"), 0x1F);
    EXPECT_EQ(fileSettings()->ledColor, 0x302010);
    EXPECT_EQ(slotKey(dump(), 0), 0x1F);
}

// An import cut off by an unplug after 25 reports: the file keeps the whole
// import and the next plug sends all of it again.
TEST_F(PendingUpload, ImportCutOffByAnUnplugIsSentWholeAtTheNextPlug) {
    auto mouse = startMouse();
    auto service = startAfterReadBack();
    auto imported = fileSettings();
    for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
        imported->dpiStages[i].level = 12 - i;
    }
    imported->ledColor = 0x0A0B0C;
    imported->pollingRate = 4;
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        imported->groups[p].buttons[3].code = 64;
    }
    ASSERT_TRUE(imported->save(userFile()));
    const QString importStamp = stamp();

    ASSERT_EQ(vmouse({"drop-after", "25"}).status, 0);
    std::thread upload([] { platform::WindowLink::send(msg::kServiceTitle, msg::kSendAll); });
    EXPECT_EQ(mouse->waitForExit(20s), vmouse::MouseServer::kDroppedStatus);
    upload.join();
    ASSERT_TRUE(pumpUntil([&] { return fileInt("Device") == 0; }));
    EXPECT_EQ(stamp(), importStamp) << "the mouse did not get the import";
    const Memory mix = memoryFile();
    ASSERT_FALSE(mix == uploaded(mix)) << "the cut-off upload left a part unsent";

    mouse = startMouse();
    ASSERT_TRUE(pumpUntil([&] { return stamp().isEmpty(); }));
    const Memory again = dump();
    EXPECT_TRUE(again == uploaded(mix));
    // The import itself, as the mouse must hold it: stages 1-6 at levels 12
    // down to 7 (above 8 stored as level + 28) in every profile block (64,
    // 256, 432, 608, 784), 250 reports per second (code 4), the colour's
    // bytes low first in the lighting record of mode bit 0, and button 4
    // cutting (8E 01 FF 40) at + 66 + 12.
    std::vector<MouseBytes> import = {
        {0x32, "040004000400"}, {0x38, "04000400"}, {0x448 + 1, "0C0B0A"}};
    for (const int base : {64, 256, 432, 608, 784}) {
        const char* stages[] = {"0128002800", "0127002700", "0126002600",
                                "0125002500", "0108000800", "0107000700"};
        for (int i = 0; i < 6; ++i) {
            import.push_back({base + 4 + 6 * i, stages[i]});
        }
        import.push_back({base + 66 + 12, "8E01FF40"});
    }
    EXPECT_EQ(differences(again, import), "");
    const auto kept = fileSettings();
    EXPECT_EQ(kept->dpiStages[5].level, 7);
    EXPECT_EQ(kept->ledColor, 0x0A0B0C);
    EXPECT_EQ(kept->groups[4].buttons[3].code, 64);
}

// Nine macros on buttons, seven slots: the two past the last slot, and the
// buttons that would play them, stay out of the mouse and the log says so.
TEST_F(PendingUpload, MacroSlotsPastTheMousesLastAreNeverWritten) {
    auto mouse = startMouse();
    auto service = startAfterReadBack();
    auto s = fileSettings();
    const struct {
        int profile;
        int button;
    } places[] = {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {1, 2}, {1, 3}};
    for (int i = 0; i < 9; ++i) {
        auto& b = s->groups[places[i].profile].buttons[places[i].button];
        b.code = common::kCodeMacro;
        b.number = 1;
        b.setMacro(QString("m%1").arg(i + 1));
        saveMacro(QString("m%1").arg(i + 1), uint8_t(0x10 + i));
    }
    ASSERT_TRUE(s->save(userFile()));
    const Memory before = dump();

    ASSERT_EQ(runProgram("tx90r4ctl", {"send", msg::kServiceTitle, "0x4FF"}).status, 0);
    EXPECT_TRUE(stamp().isEmpty());
    const Memory after = dump();
    for (int slot = 0; slot < 7; ++slot) {  // the mouse's seven macro slots
        EXPECT_EQ(slotKey(after, slot), 0x10 + slot) << "slot " << slot;
    }
    const int end = 1144 + 200 * 7;  // past the seventh slot
    EXPECT_TRUE(std::equal(after.begin() + end, after.end(), before.begin() + end))
        << "nothing past the last slot";
    for (int b : {2, 3}) {
        const int at = 256 + 66 + 4 * b;  // in profile 2's block
        EXPECT_TRUE(std::equal(&after[at], &after[at + 4], &before[at])) << "button " << b + 1;
    }
    // A number no button's macro has clears nothing either.
    ASSERT_EQ(runProgram("tx90r4ctl", {"send", msg::kServiceTitle, "0x514", "12", "1"}).status, 0);
    EXPECT_TRUE(dump() == after);

    service->terminate();
    ASSERT_EQ(service->waitForExit(5s), 0);
    const QString log = QString::fromUtf8(service->readStderr());
    EXPECT_TRUE(log.contains("not sent, the mouse has 7 macro slots")) << log.toStdString();
    for (const char* leftOut : {"macro \"m8\" (slot 8)", "macro \"m9\" (slot 9)",
                                "button 3 of profile 2 (macro \"m8\")"}) {
        EXPECT_TRUE(log.contains(leftOut)) << leftOut;
    }
}

// A blank mouse after a day of settings, with the real programs: the file
// takes the mouse's values only after a backup, which the command line lists
// and brings back to the file and the mouse.
TEST_F(PendingUpload, ABlankMouseIsBackedUpAndRestoredFromTheCommandLine) {
    auto mouse = startMouse();
    auto service = startAfterReadBack();
    for (const QStringList& args :
         {QStringList{"dpi", "3", "2500"}, QStringList{"led", "color", "#00ff00"},
          QStringList{"rate", "250"}, QStringList{"button", "6", "middle"}}) {
        ASSERT_EQ(runProgram("tx90r4ctl", args).status, 0) << args.join(' ').toStdString();
    }
    ASSERT_TRUE(pumpUntil([&] { return dump()[0x32] == 4; }));
    mouse->terminate();
    ASSERT_TRUE(pumpUntil([&] { return fileInt("Device") == 0; }));
    QFile::remove(memoryFile_);
    mouse = startMouse();
    ASSERT_TRUE(pumpUntil([&] { return fileSettings()->ledColor != 0x00FF00; }));

    const ProgramResult list = runProgram("tx90r4ctl", {"backups"});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(list.out.startsWith("1  ")) << list.out.toStdString();
    const ProgramResult restore = runProgram("tx90r4ctl", {"restore", "1"});
    EXPECT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_EQ(fileSettings()->ledColor, 0x00FF00);
    EXPECT_EQ(fileSettings()->dpiStages[2].level, 9);
    EXPECT_TRUE(pumpUntil([&] {
        return differences(dump(), {{64 + 16, "0125002500"},
                                    {0x448 + 1, "00FF00"},
                                    {0x32, "040004000400"},
                                    {64 + 66 + 20, "83000000"}})
            .empty();
    }));
}

}  // namespace
}  // namespace tx::test
