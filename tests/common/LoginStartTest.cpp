// Start at login: the user's own autostart entry of the service, on after
// the first run unless the user chose otherwise, off remembered.

#include "TestFolders.h"
#include "common/LoginStart.h"

#include <gtest/gtest.h>
#include <QFile>

using tx::common::LoginStart;

namespace {

QString entryText() {
    QFile file(LoginStart::entryPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(LoginStart, TheFirstRunTurnsItOnAndTheUsersChoiceStays) {
    tx::test::TestFolders folders;
    // In the user's own configuration folder, as XDG_CONFIG_HOME says.
    EXPECT_EQ(LoginStart::entryPath(),
              folders.configHome() + QStringLiteral("/autostart/tx90r4-service.desktop"));
    EXPECT_FALSE(LoginStart::isOn());
    EXPECT_TRUE(LoginStart::applyDefault(QStringLiteral("/usr/lib/tx90r4/calvane")));
    EXPECT_TRUE(LoginStart::isOn());
    EXPECT_TRUE(entryText().contains(QStringLiteral("\nExec=\"/usr/lib/tx90r4/calvane\"\n")));

    ASSERT_TRUE(LoginStart::set(false, QStringLiteral("/usr/lib/tx90r4/calvane")));
    EXPECT_FALSE(LoginStart::isOn());
    EXPECT_TRUE(entryText().contains(QStringLiteral("\nHidden=true\n")));
    EXPECT_TRUE(entryText().contains(QStringLiteral("\nX-GNOME-Autostart-enabled=false\n")));
    // The next start of the window keeps the user's choice.
    EXPECT_FALSE(LoginStart::applyDefault(QStringLiteral("/usr/lib/tx90r4/calvane")));
    EXPECT_FALSE(LoginStart::isOn());

    ASSERT_TRUE(LoginStart::set(true, QStringLiteral("/usr/lib/tx90r4/calvane")));
    EXPECT_TRUE(LoginStart::isOn());
    EXPECT_FALSE(entryText().contains(QStringLiteral("Hidden")));
}

// A program folder with characters the entry format reserves still starts
// the right program: the desktop reads the value back to the path.
TEST(LoginStart, TheProgramPathIsQuotedForTheEntry) {
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/tx90r4/calvane", R"("/opt/tx90r4/calvane")"},
        {"/home/a b/tx90r4/calvane", R"("/home/a b/tx90r4/calvane")"},
        {"/home/x$y/calvane", R"("/home/x\\$y/calvane")"},
        {"/home/say \"hi\"/calvane", R"("/home/say \\"hi\\"/calvane")"},
        {"/home/100%/calvane", R"("/home/100%%/calvane")"},
        {"/home/back\\slash/calvane", R"("/home/back\\\\slash/calvane")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString text = LoginStart::entryText(true, QString::fromUtf8(c.path));
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=%1\n").arg(QString::fromUtf8(c.exec))))
            << text.toStdString();
    }
}

}  // namespace
