// Profiles linked to programs: what may be stored, how it is stored next to
// the other keys, and which profile a focused program picks.
#include "common/DesktopOptions.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"
#include "common/ProgramIdentity.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

using namespace tx::common;

namespace {

// Fixture for the link tests: each test works on a Mouse.ini in its own scratch folder, and
// linked() builds a settings record whose groups name programs by position.
class ProfileLinksTest : public ::testing::Test {
protected:
    QString path() const { return folders_.scratch() + QStringLiteral("/Mouse.ini"); }
    // The i-th text goes to groups[i], so {"", "gimp"} links profile 1 to "gimp" and leaves
    // profile 0 empty; groups past the list keep what setDefaults gave them.
    static std::unique_ptr<MouseSettings> linked(std::initializer_list<const char*> links) {
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        int p = 0;
        for (const char* link : links) {
            setFieldText(s->groups[p++].exe, QString::fromUtf8(link));
        }
        return s;
    }

    tx::test::TestFolders folders_;
};

// Exe is written by ProfileLinks and never by the record's save, so it must survive that save next
// to keys from both sides.
TEST_F(ProfileLinksTest, WriteKeepsEveryOtherKeyAndSurvivesTheSaveOfTheRecord) {
    auto s = std::make_unique<MouseSettings>();
    s->setShippedDefaults();
    ASSERT_TRUE(s->save(path()));
    // Name is written straight through ProfileFile, outside the record, so its survival shows
    // neither the link write nor the later save drops keys it did not set.
    ProfileFile(path()).WriteString("GROUP2", "Name", "Work");

    ASSERT_TRUE(ProfileLinks::write(path(), 2, "/usr/bin/gimp"));
    // A later save of the whole record (which never writes "Exe") keeps it.
    s->profile = 3;
    ASSERT_TRUE(s->save(path()));

    ProfileFile file(path());
    EXPECT_EQ(file.GetString("GROUP2", "Exe"), "/usr/bin/gimp");
    EXPECT_EQ(file.GetString("GROUP2", "Name"), "Work");
    EXPECT_EQ(file.GetInt("Setting", "Profile", -1), 3);
    auto loaded = std::make_unique<MouseSettings>();
    loaded->setDefaults();
    loaded->load(path());
    // load reads links back by group index: profile 2 gets the program and profile 1, never
    // linked, reads empty.
    EXPECT_EQ(loaded->groups[2].exeText(), "/usr/bin/gimp");
    EXPECT_EQ(loaded->groups[1].exeText(), "");

    // Writing an empty program unlinks the profile, and ProfileLinks::read brings that cleared
    // link into the record loaded before.
    ASSERT_TRUE(ProfileLinks::write(path(), 2, QString()));
    ProfileLinks::read(path(), *loaded);
    EXPECT_EQ(loaded->groups[2].exeText(), "");
}

// Every refused write must leave the file as the first write made it, with only profile 0 linked.
TEST_F(ProfileLinksTest, RefusesWhatTheRecordOrTheFileCannotHold) {
    // Profile 0 is stored in the section "GROUP" without a number, as the last check reads it
    // there; profile 1 would need "GROUP1", which no refused case may create.
    ASSERT_TRUE(ProfileLinks::write(path(), 0, "firefox"));
    struct Case {
        const char* why;
        int profile;
        QString program;
    } const cases[] = {
        {"blank", 1, QStringLiteral("   ")},
        {"line break adds a key", 1, QStringLiteral("gimp\nProfile=4")},
        {"tab", 1, QStringLiteral("gi\tmp")},
        {"longer than the record", 1, QString(260, u'a')},
        {"profile below", -1, QStringLiteral("gimp")},
        {"profile above", 5, QStringLiteral("gimp")},
    };
    // The range cases show -1 and 5 refused, so profiles 0 to 4 are the ones a write accepts.
    for (const Case& c : cases) {
        EXPECT_FALSE(ProfileLinks::write(path(), c.profile, c.program)) << c.why;
    }
    // 259 characters pass checkProgram while 260 are refused, so 259 is the longest program text a
    // link may hold.
    EXPECT_TRUE(ProfileLinks::checkProgram(QString(259, u'a')) == std::nullopt);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // No "GROUP1" proves none of the profile-1 cases wrote anything; no "Profile=4" proves the
    // line break did not slip an extra key into the file.
    EXPECT_FALSE(text.contains("GROUP1")) << text.constData();
    EXPECT_FALSE(text.contains("Profile=4")) << text.constData();
    EXPECT_EQ(ProfileFile(path()).GetString("GROUP", "Exe"), "firefox");
}

// In these cases the fourth field of FocusedProgram is the application id; the expected number is
// the index of the group that wins, -1 for none.
TEST_F(ProfileLinksTest, FocusedProgramPicksTheProfileThatNamesItBest) {
    const FocusedProgram gimp{"/usr/bin/gimp-2.10", "Gimp", "gimp", ""};
    const FocusedProgram flatpak{"/app/bin/gimp-2.10", "", "", "org.gimp.GIMP"};
    const FocusedProgram shell{"/usr/bin/bash", "", "", ""};
    struct Case {
        const char* why;
        std::initializer_list<const char*> links;
        FocusedProgram focused;
        int profile;
    } const cases[] = {
        {"no links", {}, gimp, -1},
        {"full path", {"", "", "/usr/bin/gimp-2.10"}, gimp, 2},
        {"file name of another folder", {"", "/opt/gimp-2.10"}, gimp, 1},
        {"bare file name", {"", "", "", "gimp-2.10"}, gimp, 3},
        {"file names are case-sensitive", {"GIMP-2.10"}, gimp, -1},
        {"window class ignoring case", {"", "GIMP"}, gimp, 1},
        {"application id ignoring case", {"", "", "org.gimp.gimp"}, flatpak, 2},
        {"a Windows path's program", {"", "C:\\Tools\\Gimp.exe"}, gimp, 1},
        {"path beats file name and class", {"gimp", "/x/gimp-2.10", "/usr/bin/gimp-2.10"}, gimp, 2},
        {"file name beats class", {"Gimp", "gimp-2.10"}, gimp, 1},
        {"lowest profile among equals", {"", "gimp", "Gimp"}, gimp, 1},
        {"another program", {"/usr/bin/gimp-2.10", "gimp"}, shell, -1},
        {"empty focus matches no empty link", {"", ""}, FocusedProgram{}, -1},
        {"part of a name is not the name", {"gimp-2"}, gimp, -1},
    };
    // match ranks the kind of match first and breaks ties by the lowest profile: with links {"",
    // "gimp", "Gimp"} both 1 and 2 match by class, so 1 wins.
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileLinks::match(*linked(c.links), c.focused), c.profile) << c.why;
    }
}

// Several programs per profile: the first is the Windows programs' "Exe",
// the others live in the suite's section; Unlink removes them all.
TEST_F(ProfileLinksTest, AProfileHoldsSeveralProgramsAndTitlePatterns) {
    // A "title:" entry is a window-title pattern rather than a program; it is stored beside plain
    // program names in the same list.
    const QStringList three{"/opt/game/game.x86_64", "game.exe", "title:*- Mail*"};
    ASSERT_TRUE(ProfileLinks::writePrograms(path(), 1, three));
    EXPECT_EQ(ProfileFile(path()).GetString("GROUP1", "Exe"), "/opt/game/game.x86_64");
    EXPECT_EQ(ProfileLinks::programs(path(), 1), three);
    // Adding "game.exe" a second time leaves the list at three, while "steam" is appended at its
    // end, so add skips a program already listed.
    ASSERT_TRUE(ProfileLinks::add(path(), 1, "game.exe"));
    ASSERT_TRUE(ProfileLinks::add(path(), 1, "steam"));
    EXPECT_EQ(ProfileLinks::programs(path(), 1), three + QStringList{"steam"});
    // The whole record's save keeps them.
    auto s = std::make_unique<MouseSettings>();
    s->setDefaults();
    s->load(path());
    // Loading and saving the whole record must keep the extra programs the record itself does not
    // hold, so all four remain.
    ASSERT_TRUE(s->save(path()));
    EXPECT_EQ(ProfileLinks::programs(path(), 1).size(), 4);

    // mail matches nothing but the title pattern "*- Mail*" against "Inbox - Mail"; which receives
    // the link text that decided the match.
    const FocusedProgram mail{
        "/usr/bin/thunderbird", "thunderbird", "Mail", "", "Inbox - Mail", ""};
    const FocusedProgram wine{"Z:\\games\\game.exe", "game.exe", "game.exe", "", "Game",
                              "/usr/bin/wine64"};
    const auto lists = ProfileLinks::readAll(path());
    QString which;
    EXPECT_EQ(ProfileLinks::match(lists, mail, &which), 1);
    EXPECT_EQ(which, "title:*- Mail*");
    // The Wine program's runtime is wine64, but its name "game.exe" matches the second link first,
    // and which reports that link.
    EXPECT_EQ(ProfileLinks::match(lists, wine, &which), 1);
    EXPECT_EQ(which, "game.exe");

    // An empty write clears every program of the profile, not only its Exe.
    ASSERT_TRUE(ProfileLinks::write(path(), 1, ""));
    EXPECT_EQ(ProfileLinks::programs(path(), 1), QStringList{});
    // Nine entries are too many; a line break in any entry and a title pattern with no text are
    // refused too.
    EXPECT_FALSE(ProfileLinks::writePrograms(path(), 1, QStringList(9, "x")));
    EXPECT_FALSE(ProfileLinks::writePrograms(path(), 1, {"ok", "bad\nline"}));
    EXPECT_FALSE(ProfileLinks::write(path(), 1, "title:")) << "a pattern of nothing";
}

// Each case pits one kind of match in one profile against another kind in another; e.g. "path over
// name" gives profile 1, holding the full path, over profile 0, holding only the file name.
TEST_F(ProfileLinksTest, MatchingOrderIsPathNameIdTitleThenRuntime) {
    const FocusedProgram script{"/home/u/bin/report.py", "Report", "report", "", "Weekly report",
                                "/usr/bin/python3.11"};
    struct Case {
        const char* why;
        QStringList links[3];
        int profile;
    } const cases[] = {
        {"path over name", {{"report.py"}, {"/home/u/bin/report.py"}, {}}, 1},
        {"name over id", {{"Report"}, {"report.py"}, {}}, 1},
        {"id over title", {{"title:Weekly*"}, {"report"}, {}}, 1},
        {"title over runtime", {{"python3.11"}, {"title:*REPORT"}, {}}, 1},
        {"the runtime alone", {{}, {}, {"/usr/bin/python3.11"}}, 2},
        {"a title pattern is whole", {{"title:Weekly"}, {}, {}}, -1},
        {"? is one character", {{"title:Weekly?report"}, {}, {}}, 0},
        {"no other text is special", {{"title:Weekly.report"}, {}, {}}, -1},
    };
    // Profiles not given a list stay empty, so the runtime-only case matches through profile 2
    // alone.
    for (const Case& c : cases) {
        ProfileLinks::Lists lists;
        for (int p = 0; p < 3; ++p) {
            lists[size_t(p)] = c.links[p];
        }
        EXPECT_EQ(ProfileLinks::match(lists, script), c.profile) << c.why;
    }
}

// A runtime's executable names every program on it: the program it runs is
// what a link names.
TEST(ProgramIdentity, TheProgramARuntimeRunsNamesIt) {
    // ProgramIdentity::of takes the executable, its arguments, a working folder and the window
    // class, and returns what a link should name: a runtime yields the program it runs, anything
    // else itself.
    struct Case {
        const char* why;
        QString executable;
        QStringList arguments;
        QString windowClass;
        QString program;
    } const cases[] = {
        {"a program of its own", "/usr/bin/gimp-2.10", {"gimp", "a.png"}, "", "/usr/bin/gimp-2.10"},
        {"Wine's loader and a Windows path",
         "/usr/lib/wine/wine64-preloader",
         {"C:\\Games\\Game.EXE"},
         "",
         "C:\\Games\\Game.EXE"},
        {"Proton's wine64 and a Unix path",
         "/opt/proton/files/bin/wine64",
         {"/opt/proton/files/bin/wine64", "/g/./game.exe"},
         "",
         "/g/game.exe"},
        {"Wine with only its class", "/usr/bin/wine", {"wine"}, "game.exe", "game.exe"},
        {"python's script, made absolute",
         "/usr/bin/python3.11",
         {"python3", "-u", "-W", "ignore", "tools/report.py", "--fast"},
         "",
         "/home/u/tools/report.py"},
        {"python -m names the module",
         "/usr/bin/python3.11",
         {"python3", "-m", "http.server"},
         "",
         "http.server"},
        {"python -c has no program",
         "/usr/bin/python3.11",
         {"python3", "-c", "pass"},
         "",
         "/usr/bin/python3.11"},
        {"java -jar",
         "/usr/lib/jvm/java-17/bin/java",
         {"java", "-Xmx1g", "-jar", "/opt/app.jar"},
         "",
         "/opt/app.jar"},
        {"java's main class",
         "/usr/lib/jvm/java-17/bin/java",
         {"java", "-cp", "/opt/lib/*", "org.example.Main"},
         "",
         "org.example.Main"},
        {"a shell script",
         "/usr/bin/bash",
         {"bash", "/usr/local/bin/launch"},
         "",
         "/usr/local/bin/launch"},
        {"an interactive shell", "/usr/bin/bash", {"-bash"}, "", "/usr/bin/bash"},
    };
    // "/home/u" is the working folder against which a relative script is made absolute:
    // tools/report.py becomes /home/u/tools/report.py.
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramIdentity::of(c.executable, c.arguments, "/home/u", c.windowClass),
                  c.program)
            << c.why;
    }
}

// Links and alternatives are resolved when linking, as /proc names the
// running program.
TEST_F(ProfileLinksTest, LinksStoreTheProgramALinkOrLauncherResolvesTo) {
    // Two links lead to an empty regular file; the stored link must be the canonical path at the
    // end of the chain, not the name written.
    const QString folder = folders_.scratch() + "/bin";
    QDir().mkpath(folder);
    QFile real(folder + "/xterm-real");
    ASSERT_TRUE(real.open(QIODevice::WriteOnly));
    real.close();
    ASSERT_TRUE(QFile::link(folder + "/xterm-real", folder + "/alternative"));
    ASSERT_TRUE(QFile::link(folder + "/alternative", folder + "/x-terminal-emulator"));
    const QString canonical = QFileInfo(folder + "/xterm-real").canonicalFilePath();
    ASSERT_TRUE(ProfileLinks::write(path(), 0, folder + "/x-terminal-emulator"));
    EXPECT_EQ(ProfileLinks::program(path(), 0), canonical);
    // Names that resolve to nothing are kept as written: a bare name, a missing path and a Windows
    // path.
    EXPECT_EQ(ProgramIdentity::resolved("no-such-program-here"), "no-such-program-here");
    EXPECT_EQ(ProgramIdentity::resolved("/no/such/path"), "/no/such/path");
    EXPECT_EQ(ProgramIdentity::resolved("C:\\Games\\game.exe"), "C:\\Games\\game.exe");
}

// With nothing stored both options read -1, and profileForUnlinked returns the profile it is
// given; a hand profile replaces it, and an unlinked profile takes precedence over the hand
// profile.
TEST_F(ProfileLinksTest, TheProfileForUnlinkedProgramsIsKeptInTheOwnSection) {
    DesktopOptions none = DesktopOptions::read(path());
    EXPECT_EQ(none.unlinkedProfile, -1);
    EXPECT_EQ(none.handProfile, -1);
    EXPECT_EQ(none.profileForUnlinked(2), 2) << "nothing chosen yet";
    ASSERT_TRUE(DesktopOptions::writeHandProfile(path(), 3));
    EXPECT_EQ(DesktopOptions::read(path()).profileForUnlinked(2), 3);
    ASSERT_TRUE(DesktopOptions::writeUnlinkedProfile(path(), 4));
    EXPECT_EQ(DesktopOptions::read(path()).profileForUnlinked(2), 4);
    // The key holds one more than the profile: profile 4 is stored as 5, so profile 5 is refused
    // and a hand-edited 9 lies outside 1-5.
    EXPECT_EQ(ProfileFile(path()).GetInt("TX90R4Linux", "UnlinkedProfile", 0), 5);
    EXPECT_FALSE(DesktopOptions::writeUnlinkedProfile(path(), 5));
    EXPECT_FALSE(DesktopOptions::writeHandProfile(path(), -1));
    // A hand-edited value outside 1-5 reads as none.
    ProfileFile(path()).WriteInt("TX90R4Linux", "UnlinkedProfile", 9);
    EXPECT_EQ(DesktopOptions::read(path()).unlinkedProfile, -1);
}

// Both options read on when the section lacks them, and each switch is stored on its own, leaving
// the other as it was.
TEST_F(ProfileLinksTest, DesktopOptionsAreOnUntilSwitchedOffAndKeepTheirOwnSection) {
    EXPECT_TRUE(DesktopOptions::read(path()).followPrograms);
    EXPECT_TRUE(DesktopOptions::read(path()).changeNotices);
    ASSERT_TRUE(DesktopOptions::writeFollowPrograms(path(), false));
    EXPECT_FALSE(DesktopOptions::read(path()).followPrograms);
    EXPECT_TRUE(DesktopOptions::read(path()).changeNotices);
    ASSERT_TRUE(DesktopOptions::writeChangeNotices(path(), false));
    EXPECT_FALSE(DesktopOptions::read(path()).changeNotices);
    // The whole record's save leaves the section alone.
    auto s = std::make_unique<MouseSettings>();
    s->setShippedDefaults();
    ASSERT_TRUE(s->save(path()));
    EXPECT_FALSE(DesktopOptions::read(path()).followPrograms);
    // ChangeNotices switched off is stored as 0; the default 9 would show up only if the record's
    // save had removed the key.
    EXPECT_EQ(ProfileFile(path()).GetInt("TX90R4Linux", "ChangeNotices", 9), 0);
}

}  // namespace
