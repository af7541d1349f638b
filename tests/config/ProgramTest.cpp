// The TX90R4 program as a process: one instance per session, closed by
// WM_CLOSE from another program.

#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/WindowMessages.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"

#include <gtest/gtest.h>

using namespace tx;

namespace {

const QString kTitle = QString::fromLatin1(msg::kConfigTitle);

TEST(ConfigProgram, SecondInstanceExitsWithoutAWindowAndWmCloseEndsTheFirst) {
    test::TestFolders folders;
    test::ProgramRunner first(test::binDir() + QStringLiteral("/TX90R4"));
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForWindow(kTitle));

    test::ProgramRunner second(test::binDir() + QStringLiteral("/TX90R4"));
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(platform::WindowLink::find(kTitle));

    ASSERT_TRUE(platform::WindowLink::post(kTitle, platform::WM_CLOSE));
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_FALSE(platform::WindowLink::find(kTitle));
}

}  // namespace
