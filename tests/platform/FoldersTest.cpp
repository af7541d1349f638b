#include "platform/Folders.h"
#include "platform/InstanceLock.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>

using namespace tx::platform;

// Covers the folder helpers inside the environment that TestFolders prepares: the program folder,
// the user folder under configHome, and the runtime folder. The runtime folder must have mode
// 0700, and it is refused when others can write to it, when another user owns it, or when a link
// stands in its place. Without XDG_RUNTIME_DIR it lives under XDG_CACHE_HOME. An InstanceLock
// fails while its runtime folder is refused, and a second lock on the same title fails until the
// first one unlocks.
TEST(Folders, ProgramUserAndRuntime) {
    tx::test::TestFolders folders;
    EXPECT_TRUE(Folders::program().endsWith('/'));
    EXPECT_TRUE(QFileInfo::exists(Folders::program()));
    // The user folder is configHome with the fixed subpath added, and like the program folder it
    // ends with a slash.
    EXPECT_EQ(Folders::user(), folders.configHome() + "/TX90R4/GamingMouse/");

    const QString runtime = Folders::runtime();
    ASSERT_EQ(runtime, folders.runtimeHome() + "/tx90r4/");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime).constData(), &st), 0);
    // Only the permission bits are compared, so the folder must be owner-only rwx whatever the
    // umask.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, UnsafeRuntimeFolderIsRefused) {
    tx::test::TestFolders folders;
    const QString runtime = Folders::runtime();
    ASSERT_FALSE(runtime.isEmpty());
    ::chmod(QFile::encodeName(runtime).constData(), 0777);
    QString error;
    EXPECT_TRUE(Folders::runtime(&error).isEmpty());
    EXPECT_TRUE(error.contains("writable by others")) << error.toStdString();

    // The lock depends on the same runtime folder, so while the folder is refused the lock fails
    // and reports an error.
    InstanceLock lock("Unsafe");
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.error().isEmpty());
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
}

// Without XDG_RUNTIME_DIR the folder is one only this user can create: in
// the user's cache folder (made when missing), never a fixed name in /tmp.
TEST(Folders, WithoutXdgRuntimeDirTheFolderIsInTheUsersCacheFolder) {
    tx::test::TestFolders folders;
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    const bool hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QString cache = folders.scratch() + "/cache";
    qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");

    const QString runtime = Folders::runtime();
    EXPECT_EQ(runtime, cache + "/tx90r4-runtime/");
    EXPECT_FALSE(runtime.startsWith("/tmp/tx90r4-"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(runtime).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat(QFile::encodeName(cache).constData(), &st), 0);
    // The cache folder is checked with mask 0077: group and others must have no access, since the
    // runtime folder is created inside it.
    EXPECT_EQ(st.st_mode & 0077, 0u);

    // A link put in its place is refused, not followed.
    QDir(runtime).removeRecursively();
    // A symbolic link in the folder's place is refused with "not a directory" rather than followed
    // into the scratch folder.
    ASSERT_TRUE(QFile::link(folders.scratch(), cache + "/tx90r4-runtime"));
    QString error;
    EXPECT_TRUE(Folders::runtime(&error).isEmpty());
    EXPECT_TRUE(error.contains("not a directory")) << error.toStdString();

    // XDG_CACHE_HOME is put back exactly as it was, unset when it had been unset.
    if (hadCache) {
        qputenv("XDG_CACHE_HOME", oldCache);
    } else {
        qunsetenv("XDG_CACHE_HOME");
    }
}

TEST(Folders, RuntimeFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to create a folder owned by another user";
    }
    tx::test::TestFolders folders;
    const QString runtime = Folders::runtime();
    // Giving the folder to another uid needs root, hence the skip above.
    ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
    QString error;
    EXPECT_TRUE(Folders::runtime(&error).isEmpty());
    EXPECT_TRUE(error.contains("another user")) << error.toStdString();
}

TEST(Folders, InstanceLockIsExclusiveWithinAndAcrossObjects) {
    tx::test::TestFolders folders;
    InstanceLock first("Title With Spaces");
    ASSERT_TRUE(first.tryLock());
    // The lock path is the title plus "_Mutex", with the spaces kept.
    EXPECT_TRUE(first.path().endsWith("Title With Spaces_Mutex"));
    InstanceLock second("Title With Spaces");
    EXPECT_FALSE(second.tryLock());
    first.unlock();
    EXPECT_TRUE(second.tryLock());
}
