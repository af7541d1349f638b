#pragma once

// The service's main window in the test's own process: a fake mouse link over
// the virtual mouse's model, a manual clock and recording companions.
#include "ServiceFakes.h"
#include "TestFolders.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "platform/MessageReceiver.h"
#include "service/CVelmorhidDlg.h"
#include "service/host/FocusWatcher.h"
#include "service/host/Notifier.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tx::test {

using common::MouseSettings;
using service::CVelmorhidDlg;
using Message = RecordingWindow::Message;

class ServiceWindowTest : public ::testing::Test {
protected:
    ServiceWindowTest() : programFolder_(folders_.scratch() + "/program/") {
        QDir().mkpath(programFolder_);
        MouseSettings defaults{};
        defaults.setShippedDefaults();
        defaults.save(programFolder_ + "Mouse.ini", common::PendingChanges::Marker::Keep);
        config_.setAside = tx::msg::kLinkServed;
    }

    void createWindow() {
        CVelmorhidDlg::Environment env;
        env.link = &link_;
        env.host = &host_;
        env.clock = &clock_;
        env.programFolder = programFolder_;
        env.configHome = folders_.configHome();
        env.startTray = [this] { ++trayStarts_; };
        env.newMacroBase = [] { return QStringLiteral("Macro"); };
        env.listen = false;
        env.focus = focus_;
        env.notifier = notifier_;
        if (journal_) {
            env.postToCompanion = [this](const char* title, uint32_t message) {
                journal_->emplace_back(title, message);
            };
        }
        window_ = std::make_unique<CVelmorhidDlg>(env);
        ASSERT_EQ(window_->create(), 0);
    }
    // Created, with both collections announced and the read-back done.
    void createPlugged() {
        createWindow();
        link_.plug();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window_->deviceOpen());
        link_.calls.clear();
        config_.messages();
        config_.received.clear();
    }
    int64_t send(uint32_t message, int64_t w = 0, int64_t l = 0) {
        return platform::sendMessage(window_.get(), message, w, l);
    }
    QString userFile() const { return folders_.configHome() + "/TX90R4/GamingMouse/Mouse.ini"; }
    int fileInt(const char* key, int def = -99) const {
        return common::ProfileFile(userFile()).GetInt("Setting", key, def);
    }
    void setFileInt(const char* key, int value) {
        common::ProfileFile(userFile()).WriteInt("Setting", key, value);
    }

    TestFolders folders_;
    QString programFolder_;
    FakeMouseLink link_;
    ManualClock clock_;
    RecordingHostActions host_;
    RecordingWindow config_{tx::msg::kConfigTitle};
    RecordingWindow tray_{tx::msg::kTrayTitle};
    int trayStarts_ = 0;
    // When set before createWindow(): the companion posts in their order
    // across both windows, instead of posting them.
    std::vector<std::pair<std::string, uint32_t>>* journal_ = nullptr;
    // When set before createWindow(): the desktop's focus.
    service::FocusWatcher* focus_ = nullptr;
    // When set before createWindow(): the desktop's notices.
    service::Notifier* notifier_ = nullptr;
    std::unique_ptr<CVelmorhidDlg> window_;
};

}  // namespace tx::test
