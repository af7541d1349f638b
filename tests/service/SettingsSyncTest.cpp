// The sync between Mouse.ini, the macro files and the mouse: each setting
// merged against what the mouse held at the last sync, the mouse's own
// changes kept by the service, and nothing of the user's replaced without a
// backup and a word.
#include "ServiceWindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/SettingsBackups.h"
#include "service/protocol/DeviceEncoding.h"
#include "service/sync/DeviceImage.h"

#include <gtest/gtest.h>
#include <QFile>
#include <algorithm>
#include <random>
#include <thread>

namespace tx::test {
namespace {

namespace msg = tx::msg;
namespace address = service::address;
using service::DeviceImage;
using Memory = vmouse::VirtualMouse::Memory;

class RecordingNotices : public service::Notifier {
public:
    void show(const QString& summary) override { shown.append(summary); }
    QStringList shown;
};

class SettingsSync : public ServiceWindowTest {
protected:
    SettingsSync() { notifier_ = &notices_; }

    QString userFolder() const { return folders_.configHome() + "/TX90R4/GamingMouse/"; }
    QString macroFolder() const { return userFolder() + "Macro/"; }
    std::unique_ptr<MouseSettings> file() const {
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        s->load(userFile());
        s->validate();
        return s;
    }
    DeviceImage fileImage() const { return DeviceImage::expected(*file(), macroFolder()); }
    // The mouse's memory as the sync reads it, through a transfer of the
    // test's own on a copy of the memory.
    DeviceImage mouseImage() const {
        DeviceImage image;
        const Memory& m = link_.mouse.memory();
        image.set("Profile", QByteArray(1, char(m[address::kProfile])));
        image.set("Rate", QByteArray(1, char(m[address::kReportRate])));
        for (int p = 0; p < 5; ++p) {
            image.set(DeviceImage::stageItem(p),
                      QByteArray(1, char(m[service::encoding::profileBase(p) + address::kStage])));
        }
        return image;
    }
    // Items on which the file and the mouse disagree.
    QStringList disagreements() const {
        QStringList out;
        const DeviceImage mouse = mouseImage();
        const DeviceImage f = fileImage();
        for (const auto& [item, value] : mouse.items()) {
            if (f.value(item) != value) {
                out.append(item);
            }
        }
        return out;
    }
    void replug() {
        link_.unplug();
        QCoreApplication::processEvents();
        link_.calls.clear();
        config_.messages();
        config_.received.clear();
        link_.plug();
        QCoreApplication::processEvents();
    }
    long writes() const {
        const auto sent = link_.sends();
        return std::count_if(sent.begin(), sent.end(), [](const LinkCall& c) {
            return c.bytes.size() > 1 && (c.bytes[1] == 0xF3 || c.bytes[1] == 0xF1);
        });
    }
    void input(std::vector<uint8_t> report) {
        report.resize(16);
        link_.input(report);
        QCoreApplication::processEvents();
    }
    int ledLevel() const { return file()->ledModes[0].level; }
    void saveLedLevel(int level) {
        auto s = file();
        s->ledModes[0].level = level;
        ASSERT_TRUE(s->saveChanges(userFile(), *file()));
    }
    uint8_t mouseLedLevel() const {
        const Memory& m = link_.mouse.memory();
        const int c = service::encoding::lightingOf(m[address::kLightingBit]).index;
        return m[address::kLightingRecords + 8 * c + 7];
    }

    RecordingNotices notices_;
};

// A file that lacks keys (completed with "not set") gets the values the
// mouse holds for them, as the read-back gave them; with no sync yet and
// nothing pending, the mouse's values win, and what the mouse does not hold
// stays the file's.
TEST_F(SettingsSync, KeysTheFileDoesNotSetAreFilledFromTheMouse) {
    QDir().mkpath(userFolder());
    setFileInt("TrayEnabled", 0);
    setFileInt("DoubleClickSpeed", 40);
    createPlugged();
    const Memory& m = link_.mouse.memory();
    EXPECT_EQ(fileInt("LedStateOn"), 1);
    EXPECT_EQ(fileInt("LedMode"), service::encoding::lightingOf(m[address::kLightingBit]).mode);
    EXPECT_EQ(fileInt("PollingRate"), m[address::kReportRate]);
    EXPECT_EQ(fileInt("TrayEnabled"), 0);
    EXPECT_EQ(fileInt("DoubleClickSpeed"), m[address::kDoubleClick]);
}

// A change saved while the service reads the mouse is neither undone nor
// lost: it reaches the mouse, the file keeps it.
TEST_F(SettingsSync, ChangeSavedDuringTheReadIsSentNotUndone) {
    createPlugged();
    replug();  // the first sync made the base
    const int before = ledLevel();
    const int level = before == 6 ? 1 : 6;
    link_.unplug();
    QCoreApplication::processEvents();
    bool saved = false;
    link_.calls.clear();
    link_.afterSend = [&](size_t sent) {
        if (sent == 20 && !saved) {
            saved = true;
            saveLedLevel(level);
        }
    };
    link_.plug();
    QCoreApplication::processEvents();
    link_.afterSend = nullptr;
    ASSERT_TRUE(saved);
    EXPECT_EQ(ledLevel(), level);
    EXPECT_EQ(mouseLedLevel(), service::encoding::lightingLevel(level));
}

// With nothing changed on either side a plug only reads: no write, no file
// replacement, no message to the window.
TEST_F(SettingsSync, NothingPendingWritesNothing) {
    createPlugged();
    replug();
    const QByteArray bytes = [&] {
        QFile f(userFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    replug();
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(config_.messages(), (std::vector<Message>{{msg::kMouseChanged, 0, 0}}));
    QFile f(userFile());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), bytes);
}

// A change saved while the mouse was away goes alone, not the whole record.
TEST_F(SettingsSync, OnlyWhatChangedInTheFileIsSent) {
    createPlugged();
    replug();
    link_.unplug();
    QCoreApplication::processEvents();
    saveLedLevel(ledLevel() == 6 ? 1 : 6);
    link_.calls.clear();
    link_.plug();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes(), 5) << "the lighting's four writes and its commit";
    EXPECT_TRUE(disagreements().isEmpty()) << disagreements().join(' ').toStdString();
}

// The mouse's own buttons with no window running: the service keeps the
// change, so the next plug does not undo it, even after other changes.
TEST_F(SettingsSync, ChangesMadeOnTheMouseAreKept) {
    createPlugged();
    replug();
    saveLedLevel(2);  // an earlier change of the user's
    send(msg::kWriteLighting);
    input(link_.mouse.pressProfile());
    input(link_.mouse.pressDpi());
    const int profile = link_.mouse.memory()[address::kProfile];
    EXPECT_EQ(file()->profile, profile);
    replug();
    EXPECT_EQ(link_.mouse.memory()[address::kProfile], profile);
    EXPECT_EQ(file()->profile, profile);
    EXPECT_TRUE(disagreements().isEmpty()) << disagreements().join(' ').toStdString();
    EXPECT_EQ(writes(), 0);
}

// A blank mouse after a day of settings: its values replace the file's only
// after a backup, with a notice and a word to the window; the backup brings
// the user's settings back.
TEST_F(SettingsSync, ABlankMouseReplacesNothingWithoutABackup) {
    createPlugged();
    replug();
    auto mine = file();
    mine->ledColor = 0x336699;
    mine->pollingRate = 3;
    mine->groups[0].buttons[3].code = common::ButtonFunction::defaultCode(1);
    mine->dpiStages[2].level = 11;
    ASSERT_TRUE(mine->saveChanges(userFile(), *file()));
    send(msg::kSendAll);
    link_.unplug();
    QCoreApplication::processEvents();
    link_.mouse.setMemory(vmouse::VirtualMouse::factoryMemory());
    notices_.shown.clear();
    link_.plug();
    QCoreApplication::processEvents();

    const auto backups = common::SettingsBackups(userFolder()).list();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(notices_.shown.size(), 1);
    const auto messages = config_.messages();
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [](const Message& m) { return std::get<1>(m) == msg::kChangedBackup; }),
              messages.end());
    EXPECT_NE(file()->ledColor, 0x336699) << "the mouse's values were taken";

    ASSERT_TRUE(common::SettingsBackups(userFolder()).restore(1));
    send(msg::kSendAll);
    EXPECT_EQ(file()->ledColor, 0x336699);
    EXPECT_EQ(file()->pollingRate, 3);
    EXPECT_TRUE(disagreements().isEmpty()) << disagreements().join(' ').toStdString();
}

// Changed on both sides: the file wins, and the mouse's value is kept in a
// backup beside the user's file.
TEST_F(SettingsSync, BothChangedTheFileWinsAndTheMouseSideIsKept) {
    createPlugged();
    replug();
    link_.unplug();
    QCoreApplication::processEvents();
    auto s = file();
    s->pollingRate = s->pollingRate == 1 ? 2 : 1;
    ASSERT_TRUE(s->saveChanges(userFile(), *file()));
    const int mouseRate = s->pollingRate == 4 ? 5 : 4;
    Memory m = link_.mouse.memory();
    m[address::kReportRate] = uint8_t(mouseRate);
    link_.mouse.setMemory(m);
    link_.plug();
    QCoreApplication::processEvents();
    EXPECT_EQ(link_.mouse.memory()[address::kReportRate], s->pollingRate);
    EXPECT_EQ(file()->pollingRate, s->pollingRate);
    const auto backups = common::SettingsBackups(userFolder()).list();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(common::ProfileFile(backups[0].folder + common::SettingsBackups::mouseSideName())
                  .GetInt("Setting", "PollingRate", -1),
              mouseRate);
}

// A slot no button plays holds an old macro: a macro file of the user's with
// the name the read-back would give it stays as it is, listed once.
TEST_F(SettingsSync, AnOldMacroNeverReplacesAUsersFile) {
    createPlugged();
    QDir().mkpath(macroFolder());
    common::MacroBlock mine{};
    mine.events[0] = common::MacroEvent::key(0x04, true);
    mine.events[1] = common::MacroEvent::key(0x04, false);
    ASSERT_TRUE(common::MacroFile::write(macroFolder() + "Macro2.macro", 2, 1, mine));
    ASSERT_TRUE(common::MacroList(userFile()).setName(0, "Macro2"));
    Memory m = link_.mouse.memory();
    for (int i = 0; i < 3; ++i) {
        m[address::kMacroSlots + 2 * 200 + 3 * i] = 0x84;
        m[address::kMacroSlots + 2 * 200 + 3 * i + 1] = uint8_t(0x10 + i);
    }
    link_.mouse.setMemory(m);
    replug();
    int count = 0;
    common::MacroBlock now{};
    ASSERT_TRUE(common::MacroFile::read(macroFolder() + "Macro2.macro", &count, nullptr, &now));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(now.events[0].a, 0x04);
    EXPECT_EQ(common::MacroList(userFile()).names().count("Macro2"), 1);
}

// A stage request names its profile: a profile change handled in between
// does not move the stage to another profile.
TEST_F(SettingsSync, AStageRequestWritesTheProfileItNames) {
    createPlugged();
    auto s = file();
    s->selectProfile(0);
    s->selectStage(4);
    s->selectProfile(1);
    ASSERT_TRUE(s->save(userFile()));
    send(msg::kWriteProfile);
    send(msg::kWriteDpiOrAcceleration, 0, msg::stageOfProfile(0));
    const Memory& mem = link_.mouse.memory();
    EXPECT_EQ(mem[service::encoding::profileBase(0) + address::kStage], 4);
    EXPECT_EQ(mem[address::kProfile], 1);
}

// A settings file that cannot be read is neither sent nor read back into.
TEST_F(SettingsSync, AnUnreadableFileSendsNothing) {
    createPlugged();
    ASSERT_TRUE(QFile::remove(userFile()));
    ASSERT_TRUE(QDir().mkpath(userFile()));  // a folder where the file was
    send(msg::kWriteLighting);
    send(msg::kSendAll);
    replug();
    EXPECT_EQ(link_.sends().size(), 0u);
}

// A file cut short (a write that never finished) is neither sent nor read
// back into: the lost profiles' defaults would replace the user's buttons in
// the mouse.
TEST_F(SettingsSync, AFileCutShortSendsNothing) {
    createPlugged();
    replug();
    const Memory before = link_.mouse.memory();
    QFile f(userFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype cut = bytes.indexOf("[GROUP3]");
    ASSERT_GT(cut, 0);
    bytes.truncate(cut + 9);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    send(msg::kSendAll);
    send(msg::kWriteButton, 4, 1);
    replug();
    EXPECT_EQ(link_.sends().size(), 0u);
    EXPECT_TRUE(link_.mouse.memory() == before);
}

// The mouse's profile button pressed while an upload fails: the profile
// step waits for the service's own thread, so it cannot hide the failure, and
// the file's settings go to the mouse at the next open.
TEST_F(SettingsSync, AProfileStepDuringAFailingUploadDoesNotHideTheFailure) {
    createPlugged();
    replug();
    auto s = file();
    s->pollingRate = s->pollingRate == 1 ? 3 : 1;
    ASSERT_TRUE(s->saveChanges(userFile(), *file()));
    link_.calls.clear();
    std::thread press;
    link_.afterSend = [&](size_t sent) {
        if (sent == 5) {
            press = std::thread([&] {
                link_.input(std::vector<uint8_t>{0x00, 0xFF, 0x17, 0, 0, 0, 0, 0, 0});
            });
        }
    };
    link_.failAt = 5;
    send(msg::kSendAll);
    link_.afterSend = nullptr;
    link_.failAt = 0;
    ASSERT_TRUE(press.joinable());
    press.join();
    EXPECT_FALSE(common::PendingChanges::stamp(userFile()).isEmpty())
        << "the cut-off upload was taken as complete";
    QCoreApplication::processEvents();  // the step, now on the service's thread
    replug();
    EXPECT_EQ(link_.mouse.memory()[address::kReportRate], s->pollingRate);
}

// Random sequences of the user's changes, the mouse's own buttons, plugs,
// requests with a dropped report, service restarts and changes saved during
// the read at a plug, checked against a model: at each quiet point the file and the
// mouse agree and hold what the model holds.
TEST_F(SettingsSync, RandomSequencesAgreeWithTheModel) {
    const int sequences = qEnvironmentVariableIntValue("TX90R4_SYNC_SEQUENCES") > 0
                              ? qEnvironmentVariableIntValue("TX90R4_SYNC_SEQUENCES")
                              : 20;
    createPlugged();
    replug();
    int divergences = 0;
    for (int seq = 0; seq < sequences; ++seq) {
        std::mt19937 random(seq);
        struct Model {
            int profile;
            int rate;
            int stage[5];
        } model{};
        {
            auto s = file();
            model.profile = s->profile;
            model.rate = s->pollingRate;
            for (int p = 0; p < 5; ++p) {
                model.stage[p] = s->groups[p].dpi;
            }
        }
        bool plugged = true;
        for (int step = 0; step < 12; ++step) {
            switch (random() % 8) {
                case 0: {  // the user picks a report rate (window or command line)
                    auto s = file();
                    model.rate = 1 + int(random() % 4);
                    s->pollingRate = model.rate;
                    s->saveChanges(userFile(), *file());
                    if (plugged) {
                        send(msg::kWriteReportRate);
                    }
                    break;
                }
                case 1:  // the mouse's profile button
                    if (plugged) {
                        input(link_.mouse.pressProfile());
                        model.profile = link_.mouse.memory()[address::kProfile];
                    }
                    break;
                case 2:  // the mouse's DPI button
                    if (plugged) {
                        input(link_.mouse.pressDpi());
                        model.stage[model.profile] =
                            link_.mouse.memory()[service::encoding::profileBase(model.profile) +
                                                 address::kStage];
                    }
                    break;
                case 3:  // the user picks a profile
                {
                    auto s = file();
                    model.profile = int(random() % 5);
                    s->selectProfile(model.profile);
                    s->saveChanges(userFile(), *file());
                    if (plugged) {
                        send(msg::kWriteProfile);
                    }
                    break;
                }
                case 5:  // a report of the user's rate change is dropped on the bus
                    if (plugged) {
                        auto s = file();
                        model.rate = 1 + int(random() % 4);
                        s->pollingRate = model.rate;
                        s->saveChanges(userFile(), *file());
                        link_.calls.clear();
                        link_.failAt = 2;
                        send(msg::kWriteReportRate);
                        link_.failAt = 0;
                    }
                    break;
                case 6:  // the service restarts (the mouse stays where it is)
                    window_.reset();
                    createWindow();
                    if (plugged) {
                        link_.plug();
                        QCoreApplication::processEvents();
                    }
                    break;
                case 7:  // a change saved while the service reads the mouse at a plug
                    if (!plugged) {
                        const int rate = 1 + int(random() % 4);
                        link_.calls.clear();
                        link_.afterSend = [&, rate](size_t sent) {
                            if (sent == 30) {
                                auto s = file();
                                s->pollingRate = rate;
                                s->saveChanges(userFile(), *file());
                            }
                        };
                        model.rate = rate;
                        link_.plug();
                        QCoreApplication::processEvents();
                        link_.afterSend = nullptr;
                        plugged = true;
                    }
                    break;
                default:
                    if (plugged) {
                        link_.unplug();
                    } else {
                        link_.plug();
                    }
                    plugged = !plugged;
                    QCoreApplication::processEvents();
                    break;
            }
        }
        // A quiet point: the next open has run.
        if (plugged) {
            link_.unplug();
            QCoreApplication::processEvents();
        }
        link_.plug();
        QCoreApplication::processEvents();
        auto s = file();
        const Memory& m = link_.mouse.memory();
        bool agree = disagreements().isEmpty() && s->profile == model.profile &&
                     s->pollingRate == model.rate && m[address::kProfile] == model.profile &&
                     m[address::kReportRate] == model.rate;
        for (int p = 0; p < 5; ++p) {
            agree = agree && s->groups[p].dpi == model.stage[p];
        }
        if (!agree) {
            ++divergences;
            ADD_FAILURE() << "sequence " << seq
                          << " diverged: " << disagreements().join(' ').toStdString();
        }
    }
    std::printf("SYNC sequences %d divergences %d\n", sequences, divergences);
}

}  // namespace
}  // namespace tx::test
