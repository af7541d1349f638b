// A macro made on the macro page, assigned to a button on the button page
// and edited again, followed into the virtual mouse's macro memory through
// the real service.

#include "ManualClock.h"
#include "MenuDriver.h"
#include "ProgramRunner.h"
#include "SuiteDriver.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/MacroList.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/MacroPage.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/macro/CMacroSelDlg.h"
#include "platform/MessageReceiver.h"
#include "service/protocol/DeviceEncoding.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

using namespace tx;
namespace K = controls::layout::macro;

namespace {

// How long a test waits for another process (ms).
constexpr int kWait = 20000;

constexpr int kMacroItem = 6;  // the assignment menu's macro entry
constexpr int kRow = 3;

TEST(MacroEndToEnd, AnEditedMacroReachesTheMousesMacroSlot) {
    test::TestFolders folders;
    test::MouseAndService suite(folders);
    ASSERT_TRUE(suite.ready());
    test::WindowFixture window;
    window.open();
    config::MacroPage& page = *window->macroPage();
    test::ManualClock clock;
    page.editor().setClock(clock);

    // A new macro with a recorded keystroke.
    test::clickControl(window.selector(config::kMacroPage));
    test::clickControl(page.widgetFor(K::kNew));
    ASSERT_EQ(page.editor().name(), QStringLiteral("Macro1"));
    const int number = common::MacroList(window->settingsPath()).find(QStringLiteral("Macro1"));
    ASSERT_GE(number, 0);
    test::clickControl(page.widgetFor(K::kRecord));
    for (auto [wait, flags] : {std::pair{0, 0}, std::pair{95, 128}}) {
        clock.advance(wait);
        platform::postMessage(&*window, controls::msg::kHookKey, 0x41, flags);
        QApplication::processEvents();
    }
    test::clickControl(page.widgetFor(K::kStop));

    // Assigned to a button: the selection dialog confirms the first macro.
    window->goToPage(config::kStartPage);
    test::clickControl(window.selector(config::kButtonPage));
    window.dialogs = [](QDialog& dialog) {
        auto& select = static_cast<macro::CMacroSelDlg&>(dialog);
        select.show();
        QTest::mouseClick(select.confirmButton(), Qt::LeftButton);
        return dialog.result();
    };
    ASSERT_TRUE(test::pickItem(*window, kRow, kMacroItem));
    window.dialogs = {};
    EXPECT_EQ(window->settings().groups[window->settings().profile].buttons[kRow].code,
              common::kCodeMacro);

    // Edited again: a movement after the release, which tells the service.
    window->goToPage(config::kStartPage);
    test::clickControl(window.selector(config::kMacroPage));
    test::clickControl(page.widgetFor(K::kInsertMouse));
    ASSERT_NE(window->openMenu(), nullptr);
    test::clickControl(window->openMenu()->itemButton(6));  // MOVEDOWN
    QApplication::processEvents();

    // Key A pressed, 90 ms, released, 10 ms, ten steps down, 10 ms.
    const QByteArray expected = QByteArray::fromHex("840400 060900 040400 060100 02000A 060100");
    const int slot = 1144 + 200 * number;  // slots of 200 bytes from 1144
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return test::mouseMemory().mid(slot, expected.size()) == expected; }, kWait))
        << test::mouseMemory().mid(slot, expected.size()).toHex().toStdString();
    const QByteArray rest =
        test::mouseMemory().mid(slot + int(expected.size()), 200 - int(expected.size()));
    EXPECT_EQ(rest, QByteArray(rest.size(), '\0'));
}

}  // namespace
