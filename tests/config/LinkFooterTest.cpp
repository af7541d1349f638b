// The footer states the link to the mouse in words and follows the service:
// its window appearing and going away, the "Device" key it keeps, and the
// messages it sends the window.

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/LinkFooter.h"
#include "config/skin/SkinGlobals.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTest>

using namespace tx;
using State = config::LinkFooter::State;

namespace {

class LinkFooterTest : public ::testing::Test {
protected:
    void SetUp() override {
        skin::SkinGlobals::setProgramFolder(test::binDir());
        config::LinkFooter::setMouseProbe([this] { return realMouse; });
        window = std::make_unique<config::CQuenzaDlg>();
        footer = window->linkFooter();
        ASSERT_NE(footer, nullptr);
    }
    void TearDown() override {
        window.reset();
        config::LinkFooter::setMouseProbe({});
        skin::SkinGlobals::setProgramFolder(QString());
    }
    // The service's window, as far as the footer can tell.
    void startService(int device) {
        common::MouseSettings::writeDevice(window->settingsPath(), device);
        service = std::make_unique<platform::WindowEndpoint>(
            QString::fromLatin1(msg::kServiceTitle), &serviceWindow);
        ASSERT_TRUE(service->listen());
        footer->refresh();
    }
    void post(uint32_t message, int64_t w = 0, int64_t l = 0) {
        platform::sendMessage(window.get(), message, w, l);
    }

    test::TestFolders folders;
    test::MessageRecorder serviceWindow;
    std::unique_ptr<platform::WindowEndpoint> service;
    std::unique_ptr<config::CQuenzaDlg> window;
    config::LinkFooter* footer = nullptr;
    bool realMouse = false;
};

TEST_F(LinkFooterTest, FollowsTheServiceAndItsMessages) {
    EXPECT_EQ(footer->state(), State::ServiceStopped);
    EXPECT_EQ(footer->text(), QStringLiteral("Service not running"));

    startService(0);
    EXPECT_EQ(footer->state(), State::NoMouse);
    post(msg::kMouseChanged, msg::kChangedReadBack);
    EXPECT_EQ(footer->state(), State::VirtualMouse);
    EXPECT_EQ(footer->text(), QStringLiteral("Virtual mouse serving"));
    footer->refresh();  // the unchanged "Device" 0 does not overrule the message
    EXPECT_EQ(footer->state(), State::VirtualMouse);

    post(msg::kMouseUnplugged);
    EXPECT_EQ(footer->state(), State::NoMouse);
    EXPECT_EQ(footer->text(), QStringLiteral("No mouse connected"));

    realMouse = true;
    post(msg::kClickCounts, 3, 4);
    EXPECT_EQ(footer->state(), State::MouseConnected);
    EXPECT_EQ(footer->text(), QStringLiteral("Mouse connected"));

    service.reset();
    footer->refresh();
    EXPECT_EQ(footer->state(), State::ServiceStopped);
}

TEST_F(LinkFooterTest, StartsFromTheDeviceKeyAndSwallowedUnplugKeepsTheState) {
    realMouse = true;
    startService(1);
    EXPECT_EQ(footer->state(), State::MouseConnected);

    // A report-rate change makes the mouse reconnect: its unplug is expected.
    window->setIgnoreNextUnplug(true);
    post(msg::kMouseUnplugged);
    EXPECT_EQ(footer->state(), State::MouseConnected);

    // The service notes the mouse gone in the file without a message.
    common::MouseSettings::writeDevice(window->settingsPath(), 0);
    footer->refresh();
    EXPECT_EQ(footer->state(), State::NoMouse);
}

// At start a settings file without settings is replaced by the shipped
// defaults (the window works on them, the damaged file is kept), and one that
// cannot be read is left alone and said to be so in the footer.
TEST_F(LinkFooterTest, SaysWhenTheSettingsFileCannotBeReadAndRepairsAnEmptyOne) {
    const QString path = window->settingsPath();
    window.reset();
    QFile::remove(path);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(512, '\0'));
    }
    window = std::make_unique<config::CQuenzaDlg>();
    EXPECT_FALSE(window->linkFooter()->text().contains(QStringLiteral("cannot be read")));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged")));
    EXPECT_EQ(window->settings().dpiStages[0].level, 3);  // the shipped first stage
    EXPECT_EQ(window->settings().ledMode, 3);
    window.reset();

    QByteArray huge("[Setting]\r\nPollingRate=5\r\n");
    huge += QByteArray(1024 * 1024, ';');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(huge);
    }
    window = std::make_unique<config::CQuenzaDlg>();
    EXPECT_TRUE(window->linkFooter()->text().startsWith(QStringLiteral("Service not running")));
    EXPECT_TRUE(window->linkFooter()->text().contains(
        QStringLiteral("Mouse.ini cannot be read: changes are not saved")))
        << window->linkFooter()->text().toStdString();
    window->SaveAndSendAll();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), huge);
    footer = nullptr;
}

}  // namespace
