// The real notification icon: under Xvfb on a private session bus, where a
// stand-in watcher plays the panel. It checks what the companion registers
// and drives the icon and its menu as a panel would.
#include "common/WindowMessages.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"

#include "StandInWatcher.h"
#include "StandInXembedTray.h"
#include "TrayFixture.h"
#include "TrayItemClient.h"
#include "tray/TrayHost.h"

#include <QFile>
#include <QImage>
#include <optional>

using namespace tx;
using platform::WindowLink;
using test::MenuNode;
using test::pumpUntil;
using test::TrayItemClient;

namespace {

// The two window titles are converted once, for WindowLink calls and lookups.
const QString kTray = QString::fromLatin1(msg::kTrayTitle);
const QString kConfig = QString::fromLatin1(msg::kConfigTitle);

// Flattens only the top level of a menu: a separator becomes "--", any other item its label, and
// submenus are not entered.
QStringList labels(const MenuNode& menu) {
    QStringList result;
    for (const MenuNode& item : menu.children) {
        result << (item.properties.value("type").toString() == "separator"
                       ? QStringLiteral("--")
                       : item.properties.value("label").toString());
    }
    return result;
}

// Builds a Strings.xml holding only CONFIG and CLOSE; both texts go in unescaped.
QByteArray strings(const char* config, const char* close) {
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MAIN><FONT>Arial</FONT></MAIN>"
               "<TRAY><CONFIG>") +
           config + "</CONFIG><CLOSE>" + close + "</CLOSE></TRAY>\n";
}

class TrayIconTest : public test::TrayFixture {
protected:
    // TX90R4_TRAY_RETRY_MS is set to 50 for every companion started by these tests, and unset
    // again in the destructor.
    TrayIconTest() {
        qputenv("TX90R4_TRAY_RETRY_MS", "50");
        // An empty DBUS_SESSION_BUS_ADDRESS fails the test, so the watcher is never published on
        // an ordinary session bus.
        EXPECT_FALSE(qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty()) << "run on a private bus";
    }
    ~TrayIconTest() override { qunsetenv("TX90R4_TRAY_RETRY_MS"); }

    // The companion's item once it has registered with the watcher.
    std::optional<TrayItemClient> waitForItem() {
        if (!pumpUntil([&] { return !watcher_.registeredItems().isEmpty(); })) {
            return std::nullopt;
        }
        // The first registered name is taken, since the per-test watcher sees only what registers
        // during this test.
        return TrayItemClient(watcher_.registeredItems().constFirst());
    }

    test::StandInWatcher watcher_;
};

}  // namespace

TEST_F(TrayIconTest, RegistersItsIconWithTitleAndToolTip) {
    ASSERT_TRUE(watcher_.publish());
    auto tray = startTray();
    const auto item = waitForItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->stringProperty("Title"), "TX90R4");
    EXPECT_EQ(item->stringProperty("Status"), "Active");
    EXPECT_EQ(item->toolTip().title, "TX90R4");
}

TEST_F(TrayIconTest, IconIsDrawnInEveryPanelSizeWhateverThePictureFiles) {
    // The application picture of the program folder is one size of a dark
    // tile; the companion never takes it, damaged or not.
    const QString iconFile = programFolder() + "TX90R4.png";
    QImage blue(48, 48, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(iconFile));
    ASSERT_TRUE(watcher_.publish());
    auto tray = startTray();
    const auto item = waitForItem();
    ASSERT_TRUE(item);
    const auto pixmaps = item->iconPixmaps();
    ASSERT_FALSE(pixmaps.isEmpty());
    QList<int> widths;
    for (const auto& pixmap : pixmaps) {
        ASSERT_GT(pixmap.width, 0);
        ASSERT_EQ(pixmap.argb.size(), pixmap.width * pixmap.height * 4);
        widths << pixmap.width;
        // ARGB in network order, alpha first.
        const auto argb = [&](int x, int y) {
            // The offset is (y * width + x) * 4; for width 16 and pixel (8, 12) that is (12 * 16 +
            // 8) * 4 = 800.
            const char* p = pixmap.argb.constData() + (y * pixmap.width + x) * 4;
            // Byte 0 is alpha and bytes 1 to 3 are red, green and blue, repacked here with qRgba.
            return qRgba(uchar(p[1]), uchar(p[2]), uchar(p[3]), uchar(p[0]));
        };
        EXPECT_EQ(qAlpha(argb(0, 0)), 0);
        EXPECT_NE(argb(pixmap.width / 2, pixmap.height * 3 / 4), qRgba(0, 0, 255, 255));
    }
    // Every one of these panel sizes must be among the pixmap widths offered.
    for (const int size : {16, 22, 24, 32, 48}) {
        EXPECT_TRUE(widths.contains(size)) << size;
    }
    ASSERT_TRUE(WindowLink::post(kTray, platform::WM_CLOSE));
    EXPECT_EQ(tray->waitForExit(), 0);
}

TEST_F(TrayIconTest, ClicksToggleTheConfigurationProgram) {
    ASSERT_TRUE(watcher_.publish());
    auto tray = startTray();
    const auto item = waitForItem();
    ASSERT_TRUE(item);

    ASSERT_TRUE(item->activate());
    EXPECT_TRUE(waitForLogLine("started"));
    EXPECT_TRUE(pumpUntil([] { return WindowLink::find(kConfig); }));

    ASSERT_TRUE(item->activate());
    EXPECT_TRUE(waitForLogLine(
        QStringLiteral("%1 %2 0").arg(msg::kBringToFront).arg(msg::kOrCloseWhenShown)));
    EXPECT_TRUE(pumpUntil([] { return !WindowLink::find(kConfig); }));
}

TEST_F(TrayIconTest, MenuFollowsStringsXmlAndItsItemsWork) {
    writeStrings(strings("Open", "Close"));
    ASSERT_TRUE(watcher_.publish());
    auto tray = startTray();
    const auto item = waitForItem();
    ASSERT_TRUE(item);

    // The desktop switches and the unlinked programs' profile between them
    // have no text in these files.
    EXPECT_EQ(labels(item->openMenu()), (QStringList{"Open", "--", "", "", "", "--", "Close"}));
    writeStrings(strings("Einstellungen", "Beenden"));
    EXPECT_EQ(labels(item->openMenu()),
              (QStringList{"Einstellungen", "--", "", "", "", "--", "Beenden"}));
    removeStrings();
    const MenuNode menu = item->openMenu();
    EXPECT_EQ(labels(menu), (QStringList{"", "--", "", "", "", "--", ""}));
    ASSERT_EQ(menu.children.size(), 7);

    // The ids come from the last menu read: index 0 is Open and index 6 is Close.
    ASSERT_TRUE(item->clickMenuItem(menu.children.at(0).id));
    EXPECT_TRUE(waitForLogLine("started"));

    ASSERT_TRUE(item->clickMenuItem(menu.children.at(6).id));
    EXPECT_EQ(tray->waitForExit(), 0);
    // After the companion exits, its item must be dropped from the watcher as well.
    EXPECT_TRUE(pumpUntil([&] { return watcher_.registeredItems().isEmpty(); }));
}

TEST_F(TrayIconTest, WmCloseRemovesTheIconAndEnds) {
    ASSERT_TRUE(watcher_.publish());
    auto tray = startTray();
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(WindowLink::post(kTray, platform::WM_CLOSE));
    EXPECT_TRUE(pumpUntil([&] { return watcher_.registeredItems().isEmpty(); }));
    EXPECT_EQ(tray->waitForExit(), 0);
}

TEST_F(TrayIconTest, IconAppearsWhenThePanelStartsLate) {
    auto tray = startTray();
    WindowLink::send(kTray, 0);  // its first attempt found no panel
    ASSERT_TRUE(tray->running());
    // The watcher is published only after the companion is running, so only a later attempt can
    // find it.
    ASSERT_TRUE(watcher_.publish());
    const auto item = waitForItem();
    ASSERT_TRUE(item) << "one of the retries registers the icon";
    EXPECT_EQ(item->toolTip().title, "TX90R4");
}

TEST_F(TrayIconTest, XembedTrayDocksTheIconWhoseClicksWork) {
    test::StandInXembedTray xembed;
    ASSERT_TRUE(xembed.manage());
    auto tray = startTray();
    ASSERT_TRUE(xembed.waitForDock());

    // The second click at (18, 18) is far from (3, 3), so the pair counts as two single clicks.
    xembed.click(1, 3, 3);  // apart: never taken for a double click
    EXPECT_TRUE(waitForLogLine("started"));
    EXPECT_TRUE(pumpUntil([] { return WindowLink::find(kConfig); }));
    xembed.click(1, 18, 18);
    EXPECT_TRUE(waitForLogLine(
        QStringLiteral("%1 %2 0").arg(msg::kBringToFront).arg(msg::kOrCloseWhenShown)));

    const int before = xembed.otherViewableWindows();
    // Button 3 is the right mouse button.
    xembed.click(3, 3, 18);
    EXPECT_TRUE(pumpUntil([&] { return xembed.otherViewableWindows() > before; }))
        << "the right button opens the menu";
    // No watcher is published in this test, so the icon was shown through the XEmbed tray alone.
    EXPECT_TRUE(watcher_.registeredItems().isEmpty());
}

TEST(TrayHostTest, SeesAStatusNotifierHostAndAnXembedTray) {
    EXPECT_FALSE(tray::TrayHost::present());
    {
        test::StandInWatcher watcher;
        ASSERT_TRUE(watcher.publish());
        EXPECT_TRUE(tray::TrayHost::statusNotifierHostPresent());
        EXPECT_FALSE(tray::TrayHost::xembedTrayPresent());
    }
    // Leaving the block destroyed the watcher, whose destructor withdrew its name.
    EXPECT_FALSE(tray::TrayHost::statusNotifierHostPresent()) << "the watcher has left";
    {
        test::StandInXembedTray xembed;
        ASSERT_TRUE(xembed.manage());
        EXPECT_TRUE(tray::TrayHost::xembedTrayPresent());
    }
    // This polls instead of checking once, because the end of the selection is observed only after
    // the X connection has closed.
    EXPECT_TRUE(test::pumpUntil([] { return !tray::TrayHost::xembedTrayPresent(); }));
}
