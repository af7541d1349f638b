// The tray menu in this process: its shape and its texts from Strings.xml.
#include "tray/Clumet.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>

using tx::tray::Clumet;

namespace {

class ClumetMenuTest : public ::testing::Test {
protected:
    QString folder() const { return folders_.scratch() + '/'; }

    void writeStrings(const QByteArray& xml) {
        QFile file(folder() + "Strings.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
    }

    // The texts of the menu's two items as the menu opens.
    static std::pair<QString, QString> openedTexts(Clumet& tray) {
        emit tray.menu()->aboutToShow();
        const auto actions = tray.menu()->actions();
        return {actions.at(0)->text(), actions.at(2)->text()};
    }

    tx::test::TestFolders folders_;
};

}  // namespace

TEST_F(ClumetMenuTest, ConfigBoldDefaultSeparatorClose) {
    Clumet tray(folder(), {});
    const auto actions = tray.menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions.at(0)->isSeparator());
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_FALSE(actions.at(2)->isSeparator());
    EXPECT_EQ(tray.menu()->defaultAction(), actions.at(0)) << "CONFIG is drawn bold";
    EXPECT_EQ(tray.languageFile(), folder() + "Strings.xml");
}

TEST_F(ClumetMenuTest, TextsAreReadFromStringsXmlEachTimeTheMenuOpens) {
    Clumet tray(folder(), {});
    EXPECT_EQ(openedTexts(tray), std::make_pair(QString(), QString())) << "no file: empty items";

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

    writeStrings("<TRAY><CONFIG>broken");
    EXPECT_EQ(openedTexts(tray), std::make_pair(QString(), QString()));
}

TEST_F(ClumetMenuTest, CloseItemDestroysTheWindowOnceTheMenuHasClosed) {
    Clumet tray(folder(), {});
    int destroyed = 0;
    QObject::connect(&tray, &Clumet::windowDestroyed, [&] { ++destroyed; });
    tray.menu()->actions().at(2)->trigger();
    EXPECT_EQ(destroyed, 0) << "the command is posted, not run inside the menu";
    QCoreApplication::processEvents();
    EXPECT_EQ(destroyed, 1);
}
