// The tray menu in this process: its shape and its texts from Strings.xml.
#include "tray/Clumet.h"

#include "common/DesktopOptions.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

using tx::tray::Clumet;

namespace {

// Each test gets its own TestFolders, and its scratch folder is the program folder handed to
// Clumet, so Strings.xml written here is the file the menu reads. The index constants below follow
// the seven-item layout that ConfigBoldDefaultSeparatorClose checks.
class ClumetMenuTest : public ::testing::Test {
protected:
    // Open, separator, the two desktop switches, the profile for other
    // programs, separator, Close.
    static constexpr int kFollow = 2;
    static constexpr int kNotices = 3;
    static constexpr int kUnlinked = 4;
    // Close is the last of the seven actions, at index 6, and index 5 is the separator above it.
    static constexpr int kClose = 6;

    QString folder() const { return folders_.scratch() + '/'; }

    // Truncate matters because later writes are shorter than earlier ones; without it, the tail of
    // the previous document would stay in the file. A failed ASSERT here returns only from this
    // helper, not from the calling test.
    void writeStrings(const QByteArray& xml) {
        QFile file(folder() + "Strings.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
    }

    // The texts of the menu's two items as the menu opens.
    static std::pair<QString, QString> openedTexts(Clumet& tray) {
        // Emitting aboutToShow by hand plays a user opening the menu, which is the moment the
        // tests expect the texts to be read again.
        emit tray.menu()->aboutToShow();
        const auto actions = tray.menu()->actions();
        // Only the first item and the Close item are compared; the switches and the profile
        // submenu between them are covered by the tests further down.
        return {actions.at(0)->text(), actions.at(kClose)->text()};
    }

    tx::test::TestFolders folders_;
};

}  // namespace

TEST_F(ClumetMenuTest, ConfigBoldDefaultSeparatorClose) {
    Clumet tray(folder(), {});
    const auto actions = tray.menu()->actions();
    // The layout is seven actions: Open, separator, the three items at kFollow, kNotices and
    // kUnlinked, separator, then Close.
    ASSERT_EQ(actions.size(), 7);
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions.at(i)->isSeparator(), i == 1 || i == 5) << i;
    }
    EXPECT_EQ(tray.menu()->defaultAction(), actions.at(0)) << "CONFIG is drawn bold";
    EXPECT_EQ(tray.languageFile(), folder() + "Strings.xml");
}

// One Clumet object sees every file state in turn: no file, a full file, a file lacking CLOSE, one
// lacking TRAY, and malformed XML. So each result proves the texts are read again at that opening
// and not cached from construction.
TEST_F(ClumetMenuTest, TextsAreReadFromStringsXmlEachTimeTheMenuOpens) {
    Clumet tray(folder(), {});
    EXPECT_EQ(openedTexts(tray), std::make_pair(QString(), QString())) << "no file: empty items";

    // The escaped ampersand and the two escaped UTF-8 bytes must come back decoded, as the
    // expected strings on the next line show.
    writeStrings(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<MAIN><FONT>Arial</FONT></MAIN>\n"
        "<TRAY><CONFIG>Open &amp; set up</CONFIG><CLOSE>Schlie\xc3\x9f"
        "en</CLOSE></TRAY>\n");
    EXPECT_EQ(openedTexts(tray),
              std::make_pair(QStringLiteral("Open & set up"), QStringLiteral("Schlie\u00dfen")));

    writeStrings("<TRAY><CONFIG>Settings</CONFIG></TRAY>");
    EXPECT_EQ(openedTexts(tray), std::make_pair(QStringLiteral("Settings"), QString()))
        << "a changed file is seen at the next opening; a missing key gives an empty item";

    writeStrings("<MAIN><FONT>Arial</FONT></MAIN>");
    EXPECT_EQ(openedTexts(tray), std::make_pair(QString(), QString()));

    // An unclosed element must give two empty items, not a partial "broken" text for CONFIG.
    writeStrings("<TRAY><CONFIG>broken");
    EXPECT_EQ(openedTexts(tray), std::make_pair(QString(), QString()));
}

TEST_F(ClumetMenuTest, CloseItemDestroysTheWindowOnceTheMenuHasClosed) {
    Clumet tray(folder(), {});
    int destroyed = 0;
    // Counting windowDestroyed emissions tells whether Close ran and how many times.
    QObject::connect(&tray, &Clumet::windowDestroyed, [&] { ++destroyed; });
    tray.menu()->actions().at(kClose)->trigger();
    // A zero count right after trigger() shows the action only queues its work; it takes
    // processEvents to run it, exactly once.
    EXPECT_EQ(destroyed, 0) << "the command is posted, not run inside the menu";
    QCoreApplication::processEvents();
    EXPECT_EQ(destroyed, 1);
}

// The two switches show what Mouse.ini says each time the menu opens, and
// write only their own key when toggled.
TEST_F(ClumetMenuTest, DesktopSwitchesFollowAndWriteMouseIni) {
    const QString ini = tx::common::MouseSettings::userFilePath();
    QDir().mkpath(QFileInfo(ini).absolutePath());
    // Profile=3 is seeded in the same section so the test can check that toggling a switch leaves
    // keys that are not its own untouched.
    ASSERT_TRUE(tx::common::ProfileFile(ini).WriteInt("Setting", "Profile", 3));
    writeStrings("<TRAY><FOLLOW>Follow</FOLLOW><NOTICES>Notices</NOTICES></TRAY>");
    Clumet tray(folder(), {});
    emit tray.menu()->aboutToShow();
    QAction* follow = tray.menu()->actions().at(kFollow);
    QAction* notices = tray.menu()->actions().at(kNotices);
    EXPECT_EQ(follow->text(), "Follow");
    EXPECT_EQ(notices->text(), "Notices");
    // Both switches start checked while Mouse.ini holds no key for them.
    EXPECT_TRUE(follow->isCheckable() && follow->isChecked()) << "on by default";
    EXPECT_TRUE(notices->isChecked());

    follow->trigger();
    // Triggering the checked Follow item clears it and stores false, while changeNotices keeps
    // true.
    EXPECT_FALSE(tx::common::DesktopOptions::read(ini).followPrograms);
    EXPECT_TRUE(tx::common::DesktopOptions::read(ini).changeNotices);
    EXPECT_EQ(tx::common::ProfileFile(ini).GetInt("Setting", "Profile", -1), 3);

    // The file is changed behind the menu's back. The next aboutToShow must take both values from
    // it, reversing the earlier state.
    ASSERT_TRUE(tx::common::DesktopOptions::writeChangeNotices(ini, false));
    ASSERT_TRUE(tx::common::DesktopOptions::writeFollowPrograms(ini, true));
    emit tray.menu()->aboutToShow();
    EXPECT_TRUE(follow->isChecked());
    EXPECT_FALSE(notices->isChecked());
    EXPECT_FALSE(tx::common::DesktopOptions::read(ini).changeNotices)
        << "showing the file's state writes nothing back";
}

// The profile for programs linked to none: the one chosen by hand or a fixed
// one, checked as the file says and written when picked.
TEST_F(ClumetMenuTest, ProfileForOtherProgramsShowsAndWritesTheChoice) {
    const QString ini = tx::common::MouseSettings::userFilePath();
    QDir().mkpath(QFileInfo(ini).absolutePath());
    ASSERT_TRUE(tx::common::ProfileFile(ini).WriteInt("Setting", "Profile", 1));
    writeStrings(
        "<TRAY><UNLINKED>Other programs</UNLINKED><BYHAND>Chosen by hand</BYHAND>"
        "<PROFILE>Profile %1</PROFILE></TRAY>");
    Clumet tray(folder(), {});
    emit tray.menu()->aboutToShow();
    // The action at kUnlinked carries a submenu, titled from UNLINKED.
    QMenu* unlinked = tray.menu()->actions().at(kUnlinked)->menu();
    ASSERT_NE(unlinked, nullptr);
    EXPECT_EQ(unlinked->title(), "Other programs");
    const auto items = unlinked->actions();
    // There are six entries: "Chosen by hand" at index 0, then five profile items whose label
    // fills %1, so index 5 reads "Profile 5".
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.at(0)->text(), "Chosen by hand");
    EXPECT_EQ(items.at(5)->text(), "Profile 5");
    EXPECT_TRUE(items.at(0)->isChecked()) << "by hand unless set";

    // Picking index 3 stores 2, so the stored value is one less than the item's index.
    items.at(3)->trigger();
    EXPECT_EQ(tx::common::DesktopOptions::read(ini).unlinkedProfile, 2);
    EXPECT_EQ(tx::common::ProfileFile(ini).GetInt("Setting", "Profile", -1), 1);
    // Storing -1 is shown as "Chosen by hand" again at the next opening, with the profile item
    // unchecked.
    ASSERT_TRUE(tx::common::DesktopOptions::writeUnlinkedProfile(ini, -1));
    emit tray.menu()->aboutToShow();
    EXPECT_TRUE(items.at(0)->isChecked());
    EXPECT_FALSE(items.at(3)->isChecked());
}
