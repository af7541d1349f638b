// The session's keyboard layout in KDE Plasma: the one of kxkbrc's lists
// that the keyboard daemon has in use (a stand-in on a private session bus).
#include "StandInKWin.h"
#include "TestFolders.h"
#include "service/host/XkbKeyLayout.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using tx::service::XkbKeyLayout;

namespace {

TEST(KdeLayout, TheLayoutInUseIsTheOneTheKeyboardDaemonNames) {
    tx::test::TestFolders folders;
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    qunsetenv("XKB_DEFAULT_LAYOUT");
    QFile rc(QDir(folders.configHome()).filePath("kxkbrc"));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    rc.write("[Layout]\nLayoutList=us,fr,de\nVariantList=dvorak,,nodeadkeys\nUse=true\n");
    rc.close();

    // No daemon: the first of the list.
    EXPECT_EQ(XkbKeyLayout::sessionNames(), (XkbKeyLayout::Names{"us", "dvorak", {}, {}}));
    tx::test::StandInKeyboardLayouts daemon;
    ASSERT_TRUE(daemon.publish());
    for (const auto& [index, layout, variant] :
         {std::tuple{1u, "fr", ""},
          {2u, "de", "nodeadkeys"},
          {0u, "us", "dvorak"},
          {7u, "us", "dvorak"}}) {  // past the list: the first
        daemon.current = index;
        EXPECT_EQ(XkbKeyLayout::sessionNames(), (XkbKeyLayout::Names{layout, variant, {}, {}}))
            << index;
    }
}

}  // namespace
