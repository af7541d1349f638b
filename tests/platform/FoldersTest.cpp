#include "platform/Folders.h"
#include "platform/InstanceLock.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>

using namespace tx::platform;

TEST(Folders, ProgramUserAndRuntime) {
    tx::test::TestFolders folders;
    EXPECT_TRUE(Folders::program().endsWith('/'));
    EXPECT_TRUE(QFileInfo::exists(Folders::program()));
    EXPECT_EQ(Folders::user(), folders.configHome() + "/TX90R4/GamingMouse/");

    const QString runtime = Folders::runtime();
    ASSERT_EQ(runtime, folders.runtimeHome() + "/tx90r4/");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime).constData(), &st), 0);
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

    InstanceLock lock("Unsafe");
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.error().isEmpty());
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
}

TEST(Folders, RuntimeFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to create a folder owned by another user";
    }
    tx::test::TestFolders folders;
    const QString runtime = Folders::runtime();
    ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
    QString error;
    EXPECT_TRUE(Folders::runtime(&error).isEmpty());
    EXPECT_TRUE(error.contains("another user")) << error.toStdString();
}

TEST(Folders, InstanceLockIsExclusiveWithinAndAcrossObjects) {
    tx::test::TestFolders folders;
    InstanceLock first("Title With Spaces");
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.path().endsWith("Title With Spaces_Mutex"));
    InstanceLock second("Title With Spaces");
    EXPECT_FALSE(second.tryLock());
    first.unlock();
    EXPECT_TRUE(second.tryLock());
}
