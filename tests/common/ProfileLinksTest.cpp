// Profiles linked to programs: what may be stored, how it is stored next to
// the other keys, and which profile a focused program picks.
#include "common/DesktopOptions.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QFile>
#include <memory>

using namespace tx::common;

namespace {

class ProfileLinksTest : public ::testing::Test {
protected:
    QString path() const { return folders_.scratch() + QStringLiteral("/Mouse.ini"); }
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

TEST_F(ProfileLinksTest, WriteKeepsEveryOtherKeyAndSurvivesTheSaveOfTheRecord) {
    auto s = std::make_unique<MouseSettings>();
    s->setShippedDefaults();
    ASSERT_TRUE(s->save(path()));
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
    EXPECT_EQ(loaded->groups[2].exeText(), "/usr/bin/gimp");
    EXPECT_EQ(loaded->groups[1].exeText(), "");

    ASSERT_TRUE(ProfileLinks::write(path(), 2, QString()));
    ProfileLinks::read(path(), *loaded);
    EXPECT_EQ(loaded->groups[2].exeText(), "");
}

TEST_F(ProfileLinksTest, RefusesWhatTheRecordOrTheFileCannotHold) {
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
    for (const Case& c : cases) {
        EXPECT_FALSE(ProfileLinks::write(path(), c.profile, c.program)) << c.why;
    }
    EXPECT_TRUE(ProfileLinks::checkProgram(QString(259, u'a')) == std::nullopt);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("GROUP1")) << text.constData();
    EXPECT_FALSE(text.contains("Profile=4")) << text.constData();
    EXPECT_EQ(ProfileFile(path()).GetString("GROUP", "Exe"), "firefox");
}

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
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileLinks::match(*linked(c.links), c.focused), c.profile) << c.why;
    }
}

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
    EXPECT_EQ(ProfileFile(path()).GetInt("TX90R4Linux", "ChangeNotices", 9), 0);
}

}  // namespace
