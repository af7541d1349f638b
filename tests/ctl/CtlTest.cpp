// tx90r4ctl: settings and macro output, window messages, failures.
#include "common/ButtonFunction.h"
#include "common/DesktopOptions.h"
#include "common/MacroFile.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"

#include "ProgramRunner.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <memory>

using namespace tx::common;
using tx::test::ProgramRunner;

namespace {

// One finished run of tx90r4ctl: its exit status and everything it wrote to standard output and
// standard error.
struct Result {
    int status;
    QByteArray out;
    QByteArray err;
};

class CtlTest : public ::testing::Test {
protected:
    // Starts tx90r4ctl from the build's bin folder and waits for it to exit; a failed start is
    // recorded with EXPECT because googletest's ASSERT macros only work in functions returning
    // void.
    static Result run(const QStringList& args) {
        ProgramRunner ctl(tx::test::binDir() + QStringLiteral("/tx90r4ctl"), args);
        EXPECT_TRUE(ctl.start());
        const int status = ctl.waitForExit();
        return {status, ctl.readStdout(), ctl.readStderr()};
    }
    // A parse error is reported with the raw output, and a document that is not an object yields
    // an empty object, so the lookups that follow fail as expectations instead of crashing.
    static QJsonObject json(const Result& r) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();
        return doc.object();
    }
    QString path(const QString& name) const { return folders_.scratch() + u'/' + name; }
    // A missing or unreadable file reads as an empty array, so a before-and-after comparison still
    // works when the file was never created.
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    tx::test::TestFolders folders_;
};

TEST_F(CtlTest, SettingsShowPrintsTheValidatedRecordAndWritesNothing) {
    const QString file = path("Mouse.ini");
    ProfileFile ini(file);
    // Profile 7 is out of range and must come back as 0 in the shown record, while PollingRate 5
    // is kept as written.
    ASSERT_TRUE(ini.WriteInt("Setting", "Profile", 7));
    ASSERT_TRUE(ini.WriteInt("Setting", "PollingRate", 5));
    const DpiStageInfo stage{1, 2, 3, 4};
    ASSERT_TRUE(ini.WriteStruct("Setting", "DPI_INFO2", &stage, sizeof stage));
    ButtonAssignment b;
    // Zeroed first so every byte not set below, padding included, is known and the keys field
    // encodes as a predictable run of zeros.
    std::memset(&b, 0, sizeof b);
    b.number = 4;
    b.code = kCodeMacro;
    b.paramA = 2;
    b.paramB = 0x41;
    // First and last of the 120 key bytes, so the hex string is "84", then 118 zero bytes as 236
    // '0' digits, then "AB".
    b.keys[0] = 0x84;
    b.keys[119] = 0xAB;
    b.setMacro(QStringLiteral("Combo \u00e9"));
    ASSERT_TRUE(ini.WriteStruct("GROUP2", "ButtonAssigned4", &b, sizeof b));
    ASSERT_TRUE(ini.WriteString("GROUP2", "Name", "Shooter"));
    // Snapshot of the bytes, to prove that show leaves the file untouched.
    const QByteArray before = contents(file);

    const Result r = run({"settings", "show", file});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(contents(file), before);
    const QJsonObject s = json(r);
    EXPECT_EQ(s["Profile"].toInt(), 0) << "validated";
    EXPECT_EQ(s["PollingRate"].toInt(), 5);
    EXPECT_EQ(s["MouseButtons"].toInt(), 11);
    EXPECT_EQ(s["DPI_INFO2"].toObject()["y"].toInt(), 4);
    // LED_MODE_INFO6 was never written, so this speed comes from the record the command fills in
    // for an absent key.
    EXPECT_EQ(s["LED_MODE_INFO6"].toObject()["speed"].toInt(), -1);
    const QJsonArray groups = s["groups"].toArray();
    // Five groups are listed although only [GROUP2] was written; groups[2] is the one built from
    // it.
    ASSERT_EQ(groups.size(), 5);
    const QJsonObject g2 = groups[2].toObject();
    EXPECT_EQ(g2["Name"].toString(), QStringLiteral("Shooter"));
    const QJsonArray buttons = g2["buttons"].toArray();
    ASSERT_EQ(buttons.size(), 11);
    // buttons[3] is ButtonAssigned4; kCodeMacro is shown as the number 6.
    const QJsonObject b4 = buttons[3].toObject();
    EXPECT_EQ(b4["number"].toInt(), 4);
    EXPECT_EQ(b4["code"].toInt(), 6);
    EXPECT_EQ(b4["a"].toInt(), 2);
    EXPECT_EQ(b4["b"].toInt(), 0x41);
    EXPECT_EQ(b4["keys"].toString(), "84" + QString(236, u'0') + "AB");
    EXPECT_EQ(b4["macro"].toString(), QStringLiteral("Combo \u00e9"));
    // ButtonAssigned8 was never written, yet it reads as code 100 once validation has filled in
    // the group.
    EXPECT_EQ(buttons[7].toObject()["code"].toInt(), 100) << "default code after validation";
}

TEST_F(CtlTest, SettingsReloadRewritesTheFile) {
    const QString file = path("Mouse.ini");
    ASSERT_TRUE(ProfileFile(file).WriteInt("Setting", "PollingRate", 9));
    const Result r = run({"settings", "reload", file});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    // The printed record is validated, so the stored 9 shows as 2.
    EXPECT_EQ(json(r)["PollingRate"].toInt(), 2);
    ProfileFile ini(file);
    EXPECT_EQ(ini.GetInt("Setting", "PollingRate", 0), 9) << "the file keeps the loaded value";
    // The rewrite adds [GROUP4], absent from the file before, with 12 keys.
    EXPECT_EQ(ini.keyNames("GROUP4").size(), 12);
}

TEST_F(CtlTest, MacroShow) {
    MacroBlock block;
    // Zeroed so the events after the third are empty and the written bytes are predictable.
    std::memset(&block, 0, sizeof block);
    block.events[0] = MacroEvent::key(0xE0, true);
    block.events[1] = MacroEvent::delay(100);
    block.events[2] = MacroEvent::key(0xE0, false);
    const QString file = path("Tap.macro");
    ASSERT_TRUE(MacroFile::write(file, 3, 4, block));
    const Result r = run({"macro", "show", file});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    const QJsonObject m = json(r);
    EXPECT_EQ(m["Count"].toInt(), 3);
    EXPECT_EQ(m["LoopTime"].toInt(), 4);
    // Each event shows as three hex bytes: the press and release of E0 differ only in the first
    // byte, 84 against 04, and the delay of 100 appears as 0A.
    EXPECT_EQ(m["events"].toArray(), (QJsonArray{"84 E0 00", "06 0A 00", "04 E0 00"}));
}

TEST_F(CtlTest, MissingFilesAndBadArgumentsFailClearly) {
    // Status 1 means a file could not be used, including a folder given as FILE; status 2 means
    // the arguments themselves were wrong.
    struct Case {
        QStringList args;
        int status;
    } cases[] = {
        {{"settings", "show", path("none.ini")}, 1},
        {{"settings", "reload", path("none.ini")}, 1},
        {{"macro", "show", path("none.macro")}, 1},
        {{"settings", "show", folders_.scratch()}, 1},
        {{"settings", "dump"}, 2},
        {{"send", "X", "zz"}, 2},
        {{"send", "X"}, 2},
        {{}, 2},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_TRUE(r.out.isEmpty());
    }
    // The failed reload must not have created the file it was given.
    EXPECT_FALSE(QFile::exists(path("none.ini"))) << "nothing is written";
    // Without FILE: the user's Mouse.ini, which this private folder lacks.
    const Result r = run({"settings", "show"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Mouse.ini"));
}

// A Mouse.ini that holds no settings or cannot be read is said to be so; its
// placeholder values are never shown as the user's settings, and the file
// is left as it is.
TEST_F(CtlTest, ShowRefusesADamagedOrUnreadableSettingsFile) {
    // No FILE is passed below, so the commands read this Mouse.ini under the test's config home.
    const QString folder = folders_.configHome() + QStringLiteral("/TX90R4/GamingMouse");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Mouse.ini");
    // Valid settings followed by 1 MiB of semicolons, so only the size can be the reason for
    // refusal.
    QByteArray huge("[Setting]\r\nPollingRate=2\r\n");
    huge += QByteArray(1024 * 1024, ';');
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"empty", QByteArray(), "holds no settings"},
        {"NUL-filled", QByteArray(4096, '\0'), "holds no settings"},
        {"too large", huge, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(file);
        // Truncate so each case starts from exactly its own bytes, not what the previous case
        // left.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // rate 500 is a change, so this also checks that a refused file is never overwritten by a
        // write.
        for (const QStringList& args :
             {QStringList{"show"}, QStringList{"show", "--json"}, QStringList{"rate", "500"}}) {
            const Result r = run(args);
            EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
            EXPECT_TRUE(r.err.contains(c.said)) << r.err.constData();
        }
        // Checked after all three commands, so even a change leaves the bytes as written, an empty
        // file staying empty.
        EXPECT_EQ(contents(file), c.bytes);
    }
}

// A change writes the keys it changes and nothing else: the rest of the file
// stays as it stands, even where it differs from what the command read (here
// a profile whose keys are missing), so a value another program saved after
// the command read the file is never undone.
TEST_F(CtlTest, AChangeWritesOnlyItsOwnKeys) {
    const struct {
        QStringList args;
        QStringList keys;  // the lines that may change, besides the marker
    } changes[] = {
        {{"led", "color", "#00ff00"}, {"LedColor="}},
        {{"dpi", "3"}, {"DPI="}},
        {{"dpi", "2", "2500"}, {"DPI_INFO2="}},
        {{"button", "4", "middle"}, {"ButtonAssigned4="}},
        {{"profile", "2"}, {"Profile="}},
    };
    // The default user file, the one the commands use when given no FILE.
    const QString file = MouseSettings::userFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    for (const auto& change : changes) {
        SCOPED_TRACE(change.args.join(u' ').toStdString());
        auto shipped = std::make_unique<MouseSettings>();
        shipped->setShippedDefaults();
        // Removed first so save writes a fresh file holding the shipped defaults.
        QFile::remove(file);
        ASSERT_TRUE(shipped->save(file, PendingChanges::Marker::Keep));
        QByteArray text = contents(file);
        // Greater than 0 means [GROUP4] exists and is not at the first byte; cutting there drops
        // it and every section after it.
        ASSERT_GT(text.indexOf("[GROUP4]"), 0);
        text.truncate(text.indexOf("[GROUP4]"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(text);
        }

        const Result r = run(change.args);
        ASSERT_EQ(r.status, 0) << r.err.constData();
        // Any line of the new file that appears anywhere in the old one counts as kept, so only
        // added or altered lines are judged.
        const QList<QByteArray> before = text.split('\n');
        const QList<QByteArray> after = contents(file).split('\n');
        int changed = 0;
        for (const QByteArray& line : after) {
            if (before.contains(line)) {
                continue;
            }
            ++changed;
            // Besides the change's own keys, only the Pending= marker line and the [TX90R4Linux]
            // header may appear.
            const bool expected =
                line.startsWith("Pending=") || line.startsWith("[TX90R4Linux]") ||
                std::any_of(change.keys.begin(), change.keys.end(),
                            [&](const QString& k) { return line.startsWith(k.toLatin1()); });
            EXPECT_TRUE(expected) << "written: " << line.left(40).constData();
        }
        EXPECT_GE(changed, 2) << "the change and the marker";
        EXPECT_FALSE(contents(file).contains("[GROUP4]")) << "the rest stays as it stands";
    }
}

// Following and the profile for unlinked programs: shown, set, and bad
// values refused without a write.
TEST_F(CtlTest, FollowAndTheProfileForUnlinkedPrograms) {
    // The steps share one file and run in order, each reading what the step before left, so
    // reordering them changes the expected output.
    const QString file = MouseSettings::userFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    auto shipped = std::make_unique<MouseSettings>();
    shipped->setShippedDefaults();
    ASSERT_TRUE(shipped->save(file, PendingChanges::Marker::Keep));
    const struct {
        QStringList args;
        int status;
        QByteArray out;
    } steps[] = {
        {{"follow"}, 0, "follow      on\nunlinked    hand\n"},
        {{"follow", "off"}, 0, ""},
        {{"unlinked", "3"}, 0, ""},
        {{"follow"}, 0, "follow      off\nunlinked    3\n"},
        {{"unlinked", "6"}, 2, ""},
        {{"unlinked", "hands"}, 2, ""},
        {{"follow", "maybe"}, 2, ""},
        {{"unlinked"}, 0, "3\n"},
        {{"unlinked", "hand"}, 0, ""},
        {{"unlinked"}, 0, "hand\n"},
    };
    // Refused steps must print nothing, and the later reads show they wrote nothing: after
    // unlinked 6 and hands the value is still 3.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.args.join(u' ').toStdString());
        const Result r = run(step.args);
        EXPECT_EQ(r.status, step.status) << r.err.constData();
        EXPECT_EQ(r.out, step.out);
    }
    // Setting unlinked back to hand is stored as -1.
    EXPECT_FALSE(DesktopOptions::read(file).followPrograms);
    EXPECT_EQ(DesktopOptions::read(file).unlinkedProfile, -1);
}

// Several programs for one profile, shown one line each.
TEST_F(CtlTest, ALinkTakesSeveralProgramsAndTitlePatterns) {
    const QString file = MouseSettings::userFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    auto shipped = std::make_unique<MouseSettings>();
    shipped->setShippedDefaults();
    ASSERT_TRUE(shipped->save(file, PendingChanges::Marker::Keep));
    // profile 2 is stored at index 1, so profile numbers count from 1.
    Result r = run({"profile", "2", "link", "game.exe", "org.example.Tool", "title:*Mail*"});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(ProfileLinks::programs(file, 1),
              (QStringList{"game.exe", "org.example.Tool", "title:*Mail*"}));
    // show prints one line per program, the profile label padded to twelve columns.
    r = run({"show"});
    EXPECT_TRUE(
        r.out.contains("link 2      game.exe\nlink 2      org.example.Tool\n"
                       "link 2      title:*Mail*\n"))
        << r.out.constData();
    // Nine programs for one profile are refused with status 2.
    r = run({"profile", "2", "link", "a", "b", "c", "d", "e", "f", "g", "h", "i"});
    EXPECT_EQ(r.status, 2);
    // unlink with no program clears the whole list.
    r = run({"profile", "2", "unlink"});
    EXPECT_EQ(ProfileLinks::programs(file, 1), QStringList{});
}

TEST_F(CtlTest, WindowMessages) {
    const QString title = QStringLiteral("TX Ctl Stand-in");
    // A helper window from the test binaries; the test waits until it can be found by its title
    // before sending anything.
    ProgramRunner window(tx::test::testBinDir() + QStringLiteral("/tx_test_window"), {title});
    ASSERT_TRUE(window.start());
    ASSERT_TRUE(window.waitForWindow(title));

    // find answers both on standard output and by status: 0 with found, or 1 with not found.
    Result r = run({"find", title});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "found\n");
    r = run({"find", "No Such Window"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "not found\n");

    // The expected 13 is 0x10 plus -3, so the numbers may be hexadecimal or negative.
    r = run({"send", title, "0x400", "0x10", "-3"});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out, "13\n");
    // 1024 is 0x400 written in decimal; with both parameters left out the answer is 0.
    r = run({"send", title, "1024"});
    EXPECT_EQ(r.out, "0\n");

    // post prints nothing and does not wait for the handler, so the test polls with send until the
    // posted 7 reads back; 0x407 then gives 0x20 as 32.
    r = run({"post", title, "0x405", "7", "0x20"});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(tx::test::pumpUntil([&] { return run({"send", title, "0x406"}).out == "7\n"; }));
    EXPECT_EQ(run({"send", title, "0x407"}).out, "32\n");

    // Sending or posting to a missing window fails with status 1.
    r = run({"send", "No Such Window", "0x400"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.isEmpty());
    r = run({"post", "No Such Window", "0x400"});
    EXPECT_EQ(r.status, 1);
}

// A change is saved or refused with a clear word and status: a file that
// cannot be written (here its replacement is blocked, as a full disk or a
// read-only folder does, for root too) fails with nothing changed, and a
// hung service neither keeps the command waiting nor turns the saved change
// into a failure.
TEST_F(CtlTest, AChangeSaysWhetherItWasSavedAndDoesNotWaitForAHungService) {
    const QString file = MouseSettings::userFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    auto shipped = std::make_unique<MouseSettings>();
    shipped->setShippedDefaults();
    ASSERT_TRUE(shipped->save(file, PendingChanges::Marker::Keep));
    const QByteArray before = contents(file);
    // A non-empty directory at the temporary name the save uses blocks the replacement whatever
    // the user's rights, root included.
    const QString blocked =
        QFileInfo(file).absolutePath() + QStringLiteral("/.Mouse.ini.tx90r4-tmp");
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    Result r = run({"led", "level", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("cannot be written")) << r.err.constData();
    EXPECT_EQ(contents(file), before);
    // Unblocked again so the second half can save.
    ASSERT_TRUE(QDir(blocked).removeRecursively());

    // The service's window is there but its handler hangs.
    ProgramRunner service(tx::test::testBinDir() + QStringLiteral("/tx_test_window"),
                          {QStringLiteral("TX90R4calvane")});
    ASSERT_TRUE(service.start());
    ASSERT_TRUE(service.waitForWindow(QStringLiteral("TX90R4calvane")));
    ASSERT_EQ(run({"post", "TX90R4calvane", "0x403", "60000"}).status, 0);
    ASSERT_TRUE(tx::test::pumpUntil([&] { return service.readStdout().contains("blocking"); }));
    QElapsedTimer took;
    took.start();
    // The change must return within 10 seconds, succeed, and say it was saved for later delivery
    // to the mouse.
    r = run({"led", "level", "2"});
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.err.contains("saved; the mouse gets it when")) << r.err.constData();
    auto saved = std::make_unique<MouseSettings>();
    // Defaults first, then the file, so a level of 2 can only have come from the saved change.
    saved->setDefaults();
    saved->load(file);
    EXPECT_EQ(saved->ledModes[0].level, 2);
}

// profile N link / unlink write only that profile's "Exe"; show lists the
// links; a refused link writes nothing.
TEST(CtlLinkTest, LinkUnlinkAndShow) {
    // Runs without the fixture, so it sets up its own folders and its own copy of the run helper.
    tx::test::TestFolders folders;
    const QString file = MouseSettings::userFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    auto s = std::make_unique<MouseSettings>();
    s->setShippedDefaults();
    // Profile 1 is saved so the test can check that linking leaves it alone.
    s->profile = 1;
    ASSERT_TRUE(s->save(file));
    const auto run = [](const QStringList& args) {
        ProgramRunner ctl(tx::test::binDir() + QStringLiteral("/tx90r4ctl"), args);
        EXPECT_TRUE(ctl.start());
        const int status = ctl.waitForExit();
        return Result{status, ctl.readStdout(), ctl.readStderr()};
    };

    // profile 3 writes Exe in [GROUP2] and profile 5 in [GROUP4]: profile N is section GROUP N-1.
    ASSERT_EQ(run({"profile", "3", "link", "/usr/bin/gimp"}).status, 0);
    ASSERT_EQ(run({"profile", "5", "link", "org.mozilla.firefox"}).status, 0);
    {
        const ProfileFile ini(file);
        EXPECT_EQ(ini.GetString("GROUP2", "Exe"), "/usr/bin/gimp");
        EXPECT_EQ(ini.GetString("GROUP4", "Exe"), "org.mozilla.firefox");
        EXPECT_EQ(ini.GetInt("Setting", "Profile", -1), 1) << "linking changes no profile";
    }
    const Result shown = run({"show"});
    EXPECT_TRUE(shown.out.contains("link 3      /usr/bin/gimp\n")) << shown.out.constData();
    EXPECT_TRUE(shown.out.contains("link 5      org.mozilla.firefox\n"));
    EXPECT_FALSE(shown.out.contains("link 1"));
    // The JSON form lists all five profiles in order, with an empty string for each one without a
    // link.
    const QJsonArray links =
        QJsonDocument::fromJson(run({"show", "--json"}).out)["links"].toArray();
    EXPECT_EQ(links, (QJsonArray{"", "", "/usr/bin/gimp", "", "org.mozilla.firefox"}));

    ASSERT_EQ(run({"profile", "3", "unlink"}).status, 0);
    EXPECT_EQ(ProfileFile(file).GetString("GROUP2", "Exe"), "");
    EXPECT_FALSE(run({"show"}).out.contains("link 3"));

    // Snapshot after the unlink; every refusal below must leave exactly these bytes.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Refused: a profile past 5, a link with no program, program names holding a line break (one
    // carrying a Profile=4 line), and unlink given a program.
    const QStringList refusals[] = {
        {"profile", "6", "link", "gimp"},      {"profile", "2", "link"},
        {"profile", "2", "link", "a", "b\nc"}, {"profile", "2", "link", "gimp\nProfile=4"},
        {"profile", "2", "unlink", "gimp"},
    };
    for (const QStringList& args : refusals) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "a refused link writes nothing";
}

}  // namespace
