// The companion's start when the runtime folder is refused: it says why on
// stderr and in a message box and ends with status 1; a second companion
// still ends quietly.
#include "config/controls/Modal.h"
#include "tray/CVelmortraApp.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace tx;

TEST(TrayStart, RefusedRuntimeFolderIsSaidAndEndsWithStatusOne) {
    for (const auto& c : test::TestFolders::kRefusedRuntimes) {
        SCOPED_TRACE(c.name);
        test::TestFolders folders;
        ASSERT_TRUE(folders.refuseRuntime(c));
        QStringList boxes;
        controls::Modal::setBoxRunner([&](QWidget*, const QString& text, const QString&) {
            boxes << text;
            return 1;
        });
        tray::CVelmortraApp app;
        ASSERT_FALSE(app.initInstance());
        EXPECT_FALSE(app.heldElsewhere());
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.reportRefusal(), 1);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        controls::Modal::setBoxRunner({});

        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QLatin1String(c.reason))) << boxes[0].toStdString();
        EXPECT_NE(stderrText.find(c.reason), std::string::npos) << stderrText;
    }
}

TEST(TrayStart, ASecondCompanionIsToldApartFromARefusedFolder) {
    test::TestFolders folders;
    tray::CVelmortraApp first;
    ASSERT_TRUE(first.initInstance());
    tray::CVelmortraApp second;
    EXPECT_FALSE(second.initInstance());
    EXPECT_TRUE(second.heldElsewhere());
}
