// Profile buttons linked to programs, offscreen: the right-click menu on a
// profile button, the list of open programs and the file dialog answered
// through the modal seam, and what reaches Mouse.ini and the buttons.
#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"
#include "common/WindowMessages.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/OpenPrograms.h"
#include "config/ProfileLinkMenu.h"
#include "config/ProgramChooser.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "platform/WindowEndpoint.h"

#include <gtest/gtest.h>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tx;
using config::CQuenzaDlg;
using config::ProfileLinkMenu;

namespace {

// Each test starts with the window open on the button page. The file dialog and the list of open
// programs are answered from fields of the fixture, and an endpoint records whatever the window
// sends to the service.
class ProfileLinksTest : public ::testing::Test {
protected:
    // The environment is copied from the fixture, changed and then handed to open. Because of
    // that, listPrograms must be set before window.open, or the window would be built without it.
    void SetUp() override {
        // Every file request must be an open dialog, never a save. Each one is counted in
        // fileDialogs and answered with chosenFile; an empty chosenFile acts as a cancelled
        // dialog, which the cancel step of the table relies on.
        window.files = [this](QWidget*, const controls::Modal::FileRequest& request) {
            EXPECT_FALSE(request.save);
            ++fileDialogs;
            return chosenFile;
        };
        auto environment = window.environment();
        // The two programs are given in descending title order. The chooser lists them sorted by
        // title, so row 0 is the id without slashes and row 1 is /usr/bin/gimp.
        environment.listPrograms = [] {
            return std::vector<config::OpenPrograms::Entry>{
                {"GNU Image Manipulation Program", "/usr/bin/gimp"},
                {"Firefox", "org.mozilla.firefox"}};
        };
        window.open(environment);
        // A fatal assertion in SetUp stops the test body from running, so no test clicks on a
        // window that never showed.
        ASSERT_TRUE(window.exposed);
        window->goToPage(config::kButtonPage);
        // The endpoint listens under the service's window title, so messages the window sends land
        // in service, where tests count them with service.of.
        ASSERT_TRUE(endpoint.listen());
    }

    QWidget* profileButton(int p) const { return window->buttonPage()->profileButton(p); }
    ProfileLinkMenu* links() const { return window->buttonPage()->links(); }
    // This reads the single link from the settings file, which is the first of the profile's list
    // (see the list test). It is "" when the profile has none.
    QString stored(int p) const { return common::ProfileLinks::program(window->settingsPath(), p); }
    // A right click on the profile's button, then a click on the item.
    void pick(int profile, int item) {
        // A right click opens the menu instead of selecting the profile, so pick leaves the
        // current profile alone.
        QTest::mouseClick(profileButton(profile), Qt::RightButton);
        controls::CBmpMenu* menu = window->openMenu();
        // openMenu is nullptr while no menu is open, so a failed right click stops the test here
        // instead of clicking a null item.
        ASSERT_NE(menu, nullptr) << "no menu on the right click";
        ASSERT_NE(menu->itemButton(item), nullptr);
        QTest::mouseClick(menu->itemButton(item), Qt::LeftButton);
        // Pending events run before the caller reads the file, the tooltips or the marks.
        QCoreApplication::processEvents();
    }
    // The list of open programs answered by clicking its row and OK (or
    // Cancel when row is negative).
    void answerChooser(int row) {
        // This replaces the modal run of the chooser. It shows the chooser, copies every row text
        // into rows, then clicks the row and OK, or Cancel for a negative row. It returns the
        // dialog's result as the modal answer.
        window.dialogs = [row, this](QDialog& dialog) {
            auto& chooser = dynamic_cast<config::ProgramChooser&>(dialog);
            chooser.show();
            QListWidget* list = chooser.list();
            // Cleared on each call, so rows holds the last list that was opened, not an
            // accumulation.
            rows.clear();
            for (int i = 0; i < list->count(); ++i) {
                rows << list->item(i)->text();
            }
            auto* box = chooser.findChild<QDialogButtonBox*>();
            if (row >= 0) {
                // The click lands at the row's visual centre, through the viewport, so the
                // selection goes the same mouse path a user's would.
                const QRect at = list->visualItemRect(list->item(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
                QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
            } else {
                QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            }
            return dialog.result();
        };
    }

    // Members are built in declaration order and destroyed in reverse. folders exists before
    // window and outlives it, and service outlives the endpoint that points at it.
    test::TestFolders folders;
    test::WindowFixture window;
    test::MessageRecorder service;
    platform::WindowEndpoint endpoint{QString::fromLatin1(msg::kServiceTitle), &service};
    QString chosenFile;
    int fileDialogs = 0;
    QStringList rows;
};

// These are item indexes in a profile button's menu: link an open program, link a program file,
// unlink.
constexpr int kLinkOpen = 0;
constexpr int kLinkFile = 1;
constexpr int kUnlink = 2;

TEST_F(ProfileLinksTest, RightClickLinksAProgramFileAndMarksTheButton) {
    ASSERT_NE(links(), nullptr);
    // mark(p) is the profile button's link indicator. It is hidden while the profile has no link.
    EXPECT_FALSE(links()->mark(2)->isVisible());
    chosenFile = "/usr/bin/gimp";
    pick(2, kLinkFile);

    EXPECT_EQ(fileDialogs, 1);
    EXPECT_EQ(stored(2), "/usr/bin/gimp");
    // The tooltip shortens a path to its file name, so /usr/bin/gimp shows as "gimp". An id
    // without slashes shows whole (see the next test).
    EXPECT_EQ(profileButton(2)->toolTip(), "Follows gimp");
    EXPECT_TRUE(links()->mark(2)->isVisible());
    EXPECT_EQ(window->openMenu(), nullptr) << "the menu closes on the pick";
    // Linking is not choosing: the current profile stays and nothing is sent.
    EXPECT_EQ(window->settings().profile, 0);
    EXPECT_EQ(common::ProfileFile(window->settingsPath()).GetInt("Setting", "Profile", -1), 0);
    EXPECT_TRUE(service.of(msg::kWriteProfile).empty());
    // Only profile 2 gets a link; the other four keep no link, no mark and no tooltip.
    for (int p : {0, 1, 3, 4}) {
        EXPECT_EQ(stored(p), "") << p;
        EXPECT_FALSE(links()->mark(p)->isVisible()) << p;
        EXPECT_EQ(profileButton(p)->toolTip(), "") << p;
    }
}

TEST_F(ProfileLinksTest, OpenProgramsAreListedByTitleAndTheChosenOneIsLinked) {
    // Row 1 of the sorted list is /usr/bin/gimp, even though listPrograms gave it first.
    answerChooser(1);
    pick(4, kLinkOpen);
    // Each row is the title, an em dash and the path or id, sorted by title.
    EXPECT_EQ(rows, (QStringList{"Firefox \u2014 org.mozilla.firefox",
                                 "GNU Image Manipulation Program \u2014 /usr/bin/gimp"}));
    EXPECT_EQ(stored(4), "/usr/bin/gimp");
    EXPECT_TRUE(links()->mark(4)->isVisible());
}

TEST_F(ProfileLinksTest, CancelKeepsTheLinkAndUnlinkRemovesIt) {
    // The link is written straight into the settings file, bypassing the window.
    ASSERT_TRUE(common::ProfileLinks::write(window->settingsPath(), 1, "org.mozilla.firefox"));
    window->RefreshPages();
    EXPECT_EQ(profileButton(1)->toolTip(), "Follows org.mozilla.firefox")
        << "a link written by the command line shows at the next refresh";
    EXPECT_TRUE(links()->mark(1)->isVisible());

    // Each step right-clicks profile 1, picks an item and answers the list with chooserRow and the
    // file dialog with file, then expects the stored link in after. A chooserRow of -1 means
    // Cancel, and -2 means OK with no row chosen.
    struct Step {
        const char* why;
        int item;
        int chooserRow;
        QString file;
        QString after;
    } const steps[] = {
        {"list cancelled", kLinkOpen, -1, "", "org.mozilla.firefox"},
        {"list with no row chosen", kLinkOpen, -2, "", "org.mozilla.firefox"},
        {"file dialog cancelled", kLinkFile, 0, "", "org.mozilla.firefox"},
        {"a file name with a line break", kLinkFile, 0, "/tmp/a\nProfile=3", "org.mozilla.firefox"},
        {"unlink", kUnlink, 0, "", ""},
    };
    // The steps share one window, so each step sees the link the previous one left. Only the final
    // unlink changes it; even a file name containing a line break leaves it as it was.
    for (const Step& step : steps) {
        chosenFile = step.file;
        // With no row chosen, OK still returns the dialog's result, yet the link must stay.
        if (step.chooserRow == -2) {
            window.dialogs = [](QDialog& dialog) {
                dialog.show();
                QTest::mouseClick(
                    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
                return dialog.result();
            };
        } else {
            answerChooser(step.chooserRow);
        }
        pick(1, step.item);
        EXPECT_EQ(stored(1), step.after) << step.why;
    }
    // After the unlink the mark and the tooltip are gone, and no step made profile 1 the current
    // profile.
    EXPECT_FALSE(links()->mark(1)->isVisible());
    EXPECT_EQ(profileButton(1)->toolTip(), "");
    EXPECT_EQ(common::ProfileFile(window->settingsPath()).GetInt("Setting", "Profile", -1), 0);
}

// Each link joins the profile's list; a typed title pattern too. Unlink
// empties the list.
TEST_F(ProfileLinksTest, ALinkJoinsTheProfilesProgramsAndATitlePatternCanBeTyped) {
    chosenFile = "/usr/bin/gimp";
    pick(2, kLinkFile);
    // Row 0 is the first sorted title, so its id joins the list after /usr/bin/gimp.
    answerChooser(0);
    pick(2, kLinkOpen);
    window.dialogs = [](QDialog& dialog) {
        auto& chooser = dynamic_cast<config::ProgramChooser&>(dialog);
        chooser.show();
        // With no row clicked, the typed text is what gets linked; the pattern is stored as typed.
        QTest::keyClicks(chooser.typed(), "title:*Report*");
        QTest::mouseClick(chooser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        return dialog.result();
    };
    pick(2, kLinkOpen);
    // The list keeps the order in which the links were made.
    EXPECT_EQ(common::ProfileLinks::programs(window->settingsPath(), 2),
              (QStringList{"/usr/bin/gimp", "org.mozilla.firefox", "title:*Report*"}));
    EXPECT_EQ(stored(2), "/usr/bin/gimp") << "the first stays the Windows programs' Exe";
    // The tooltip joins the entries with ", ", and only the path is shortened to its file name.
    EXPECT_EQ(profileButton(2)->toolTip(), "Follows gimp, org.mozilla.firefox, title:*Report*");
    // Unlink empties the whole list, not just the first entry.
    pick(2, kUnlink);
    EXPECT_EQ(common::ProfileLinks::programs(window->settingsPath(), 2), QStringList{});
    EXPECT_FALSE(links()->mark(2)->isVisible());
}

TEST_F(ProfileLinksTest, LeftClickStillSelectsTheProfile) {
    QTest::mouseClick(profileButton(3), Qt::LeftButton);
    EXPECT_EQ(window->settings().profile, 3);
    EXPECT_EQ(window->openMenu(), nullptr);
    // Right-clicking another profile opens its menu while profile 3 stays selected.
    QTest::mouseClick(profileButton(1), Qt::RightButton);
    EXPECT_EQ(window->settings().profile, 3) << "a right click selects nothing";
    EXPECT_NE(window->openMenu(), nullptr);
}

}  // namespace
