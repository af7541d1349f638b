// The footer states the link to the mouse in words, as the service says it:
// its window appearing and going away, its answers to "which mouse do you
// serve", the messages it sends the window, and a service the window started.

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/LinkFooter.h"
#include "config/PageIds.h"
#include "config/PerformancePage.h"
#include "config/ServiceStarter.h"
#include "config/VirtualMouseOffer.h"
#include "config/controls/SkinGlobals.h"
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
        window.make(environment());
        footer = window->linkFooter();
        ASSERT_NE(footer, nullptr);
    }
    test::WindowFixture::Environment environment() {
        auto e = window.environment();
        e.processRunning = [this](qint64 pid) { return pid == runningPid; };
        return e;
    }
    // The service's window, as far as the footer can tell; it asks at once.
    void startService() {
        service = std::make_unique<platform::WindowEndpoint>(
            QString::fromLatin1(msg::kServiceTitle), &serviceWindow);
        ASSERT_TRUE(service->listen());
        footer->refresh();
    }
    // The questions the service received so far.
    size_t questions() {
        QCoreApplication::processEvents();
        return serviceWindow.of(msg::kLinkServed).size();
    }
    void post(uint32_t message, int64_t w = 0, int64_t l = 0) {
        platform::sendMessage(window.get(), message, w, l);
    }

    test::TestFolders folders;
    test::MessageRecorder serviceWindow;
    std::unique_ptr<platform::WindowEndpoint> service;
    test::WindowFixture window;
    config::LinkFooter* footer = nullptr;
    qint64 runningPid = 0;
};

// What the footer says follows the service's answer, never the "Device" key
// the service writes 1 at start whatever it serves.
TEST_F(LinkFooterTest, SaysWhatTheServiceServes) {
    EXPECT_EQ(footer->state(), State::ServiceStopped);
    EXPECT_EQ(footer->text(), QStringLiteral("Service not running"));

    common::MouseSettings::writeDevice(window->settingsPath(), 1);
    startService();
    EXPECT_EQ(footer->state(), State::Asking);
    EXPECT_TRUE(QTest::qWaitFor([&] { return questions() == 1; }, 2000));

    struct Case {
        int64_t answer;
        State state;
        const char* text;
    };
    for (const Case& c : {
             Case{msg::kServesNothing, State::NoMouse, "No mouse connected"},
             Case{msg::kServesVirtualMouse, State::VirtualMouse, "Virtual mouse serving"},
             Case{msg::kServesMouse, State::MouseConnected, "Mouse connected"},
             Case{7, State::MouseConnected, "Mouse connected"},  // not an answer: ignored
         }) {
        SCOPED_TRACE(c.answer);
        post(msg::kLinkServed, c.answer);
        EXPECT_EQ(footer->state(), c.state);
        EXPECT_EQ(footer->text(), QString::fromUtf8(c.text));
    }
    footer->refresh();  // an answered service is not asked again every second
    EXPECT_EQ(questions(), 1u);

    service.reset();
    footer->refresh();
    EXPECT_EQ(footer->state(), State::ServiceStopped);
}

// Messages of the service about the mouse make the window ask again; an
// unplug shows no mouse until the service says the virtual one took over.
TEST_F(LinkFooterTest, AsksAgainWhenTheMouseComesOrGoes) {
    startService();
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions() == 1; }, 2000));
    post(msg::kLinkServed, msg::kServesNothing);
    const size_t asked = 1;

    post(msg::kMouseChanged, msg::kChangedReadBack);
    EXPECT_TRUE(QTest::qWaitFor([&] { return questions() == asked + 1; }, 2000));
    post(msg::kLinkServed, msg::kServesMouse);
    post(msg::kClickCounts, 3, 4);  // a known mouse: nothing to ask
    EXPECT_EQ(questions(), asked + 1);

    // A report-rate change makes the mouse reconnect: its unplug is expected.
    window->performancePage()->expectUnplug();
    post(msg::kMouseUnplugged);
    EXPECT_EQ(footer->state(), State::MouseConnected);

    post(msg::kMouseUnplugged);
    EXPECT_EQ(footer->state(), State::NoMouse);
    EXPECT_TRUE(QTest::qWaitFor([&] { return questions() == asked + 2; }, 2000));
    post(msg::kLinkServed, msg::kServesVirtualMouse);
    EXPECT_EQ(footer->state(), State::VirtualMouse);
}

// A service window that never answers the question shows as not answering
// after a few seconds' questions, and as itself once it answers.
TEST_F(LinkFooterTest, AServiceThatNeverAnswersShowsAsNotAnswering) {
    startService();
    for (int poll = 1; poll < config::LinkFooter::kUnansweredLimit; ++poll) {
        EXPECT_EQ(footer->state(), State::Asking);
        footer->refresh();
    }
    EXPECT_EQ(footer->state(), State::NotAnswering);
    EXPECT_EQ(footer->text(), QStringLiteral("Service not answering (changes are saved)"));
    post(msg::kLinkServed, msg::kServesNothing);
    EXPECT_EQ(footer->state(), State::NoMouse);
}

// With no service running the window starts it from its program folder and
// says so; a start that fails, or a service that ends before its window
// opens, is said with the reason.
TEST_F(LinkFooterTest, StartingTheServiceIsSaidWithWhyItFailed) {
    QStringList started;
    qint64 nextPid = 4242;
    QString refusal;
    const config::ServiceStarter::Launch launch = [&](const QString& program, qint64* pid,
                                                      QString* why) {
        started << program;
        if (!refusal.isEmpty()) {
            *why = refusal;
            return false;
        }
        *pid = nextPid;
        return true;
    };
    const QString folder = test::binDir() + QStringLiteral("/");

    runningPid = nextPid;
    EXPECT_TRUE(config::ServiceStarter::startIfStopped(folder, *footer, launch));
    EXPECT_EQ(started, QStringList{folder + QStringLiteral("calvane")});
    EXPECT_EQ(footer->state(), State::Starting);
    EXPECT_EQ(footer->text(), QStringLiteral("Starting the service…"));
    footer->refresh();
    EXPECT_EQ(footer->state(), State::Starting);
    startService();  // its window appeared
    EXPECT_EQ(footer->state(), State::Asking);
    EXPECT_FALSE(config::ServiceStarter::startIfStopped(folder, *footer, launch));  // one runs
    EXPECT_EQ(started.size(), 1);
    service.reset();
    footer->refresh();

    runningPid = 0;  // the started service ends at once
    EXPECT_TRUE(config::ServiceStarter::startIfStopped(folder, *footer, launch));
    footer->refresh();
    EXPECT_EQ(footer->state(), State::StartFailed);
    EXPECT_EQ(footer->text(), QStringLiteral("Service did not start: it ended at once"));
    EXPECT_EQ(footer->toolTip(),
              QStringLiteral("Run %1 in a terminal to see why.").arg(folder + "calvane"));

    refusal = QStringLiteral("Permission denied");
    EXPECT_FALSE(config::ServiceStarter::startIfStopped(folder, *footer, launch));
    EXPECT_EQ(footer->state(), State::StartFailed);
    EXPECT_EQ(footer->text(), QStringLiteral("Service did not start: Permission denied"));
    EXPECT_EQ(footer->toolTip(), folder + QStringLiteral("calvane"));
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
    window.make(environment());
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
    window.make(environment());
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

// A newcomer without the mouse: while the service serves none, the start page
// and the footer say what to do, and one click starts the virtual mouse from
// the program folder; the offer goes when the service serves it. A start that
// fails is said with its reason.
TEST_F(LinkFooterTest, OffersTheVirtualMouseWhileNoMouseIsServed) {
    std::vector<QString> started;
    bool startWorks = true;
    auto e = environment();
    e.startProgram = [&](const QString& program, qint64* pid, QString* why) {
        started.push_back(program);
        *pid = 4242;
        *why = QStringLiteral("no such file");
        return startWorks;
    };
    window.open(e);
    footer = window->linkFooter();
    config::VirtualMouseOffer* offer = window->virtualMouseOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->button()->isVisible());  // no service yet: it starts one itself

    startService();
    post(msg::kLinkServed, msg::kServesNothing);
    EXPECT_EQ(footer->text(), QStringLiteral("No mouse connected"));
    ASSERT_TRUE(offer->button()->isVisible());
    EXPECT_TRUE(offer->hint()->isVisible());
    EXPECT_TRUE(offer->hint()->text().contains(QStringLiteral("plug in your TX90R4")));
    EXPECT_EQ(offer->line()->text(), QStringLiteral("No mouse? Plug it in, or try without one:"));
    // The hint belongs to the start page; the footer's offer to every page.
    QTest::mouseClick(window.selector(config::kLightingPage), Qt::LeftButton);
    EXPECT_FALSE(offer->hint()->isVisible());
    EXPECT_TRUE(offer->button()->isVisible());

    startWorks = false;
    QTest::mouseClick(window.button("Try the virtual mouse"), Qt::LeftButton);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_TRUE(window.boxes[0].contains(QStringLiteral("could not be started: no such file")))
        << window.boxes[0].toStdString();
    EXPECT_TRUE(offer->button()->isEnabled());

    startWorks = true;
    QTest::mouseClick(window.button("Try the virtual mouse"), Qt::LeftButton);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], controls::SkinGlobals::ProgramFolder() + "tx90r4-vmouse");
    EXPECT_EQ(offer->line()->text(), QStringLiteral("Starting the virtual mouse…"));
    EXPECT_FALSE(offer->button()->isEnabled());

    post(msg::kLinkServed, msg::kServesVirtualMouse);
    EXPECT_EQ(footer->text(), QStringLiteral("Virtual mouse serving"));
    EXPECT_FALSE(offer->button()->isVisible());
    EXPECT_FALSE(offer->line()->isVisible());
    footer = nullptr;
}

// After a change the footer says for a moment that it was saved, and that it
// reached the mouse once the service answered while serving one; then the
// link's state again.
TEST_F(LinkFooterTest, SaysThatAChangeWasSavedAndSent) {
    struct Case {
        const char* name;
        int64_t served;  // -1: no service
        bool sending;
        bool answered;
        const char* word;
    };
    for (const Case& c : {
             Case{"no service", -1, false, false, "Saved"},
             Case{"no mouse", msg::kServesNothing, true, true, "Saved"},
             Case{"not answered yet", msg::kServesMouse, true, false, "Saved"},
             Case{"mouse", msg::kServesMouse, true, true, "Saved and sent to the mouse"},
             Case{"virtual mouse", msg::kServesVirtualMouse, true, true,
                  "Saved and sent to the mouse"},
         }) {
        SCOPED_TRACE(c.name);
        window.make(environment());
        footer = window->linkFooter();
        service.reset();
        if (c.served >= 0) {
            startService();
            post(msg::kLinkServed, c.served);
        }
        const QString state = footer->text();
        footer->changeSaved(c.sending);
        if (c.answered) {
            footer->serviceAnswered();
        }
        EXPECT_EQ(footer->text(), QString::fromUtf8(c.word));
        footer->wordEnded();
        EXPECT_EQ(footer->text(), state);
    }
    // Through the window: a change made with no service running.
    window.open(environment());
    footer = window->linkFooter();
    QTest::mouseClick(window.selector(config::kPerformancePage), Qt::LeftButton);
    window->SaveAndSendAll();
    EXPECT_EQ(footer->text(), QStringLiteral("Saved"));
    footer = nullptr;
}

}  // namespace
