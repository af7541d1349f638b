// Under a window manager that places new windows itself (openbox, on the
// test's own X server): the macro selection dialog opens over its owner and
// its name list opens under the name box, where the X server has the
// dialog, not where Qt first put it. Skipped where openbox is not
// installed.
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinLayout.h"
#include "config/macro/CMacroNameMenu.h"
#include "config/macro/CMacroSelDlg.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// After gtest: Xlib defines None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace tx;

namespace {

// Whether a window manager announces itself on the root window.
bool windowManagerRuns(Display* d) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data) {
        XFree(data);
    }
    return found;
}

// Where the X server has a window's top-left corner.
QPoint onScreen(Display* d, QWidget& w) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, Window(w.winId()), DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return QPoint(x, y);
}

// Set in the copy of this test run under openbox: Qt must meet the window
// manager when it connects, so the check runs in a process of its own.
constexpr char kUnderWindowManager[] = "TX90R4_TEST_UNDER_OPENBOX";

TEST(DialogPlacementX11, TheMacroNameListOpensUnderItsBox) {
    if (qEnvironmentVariableIsSet(kUnderWindowManager)) {
        GTEST_SKIP() << "the copy under openbox runs the check";
    }
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        GTEST_SKIP() << "openbox is not installed";
    }
    test::TestFolders folders;
    // openbox keeps its files where the test says.
    qputenv("XDG_CACHE_HOME", folders.scratch().toLocal8Bit());
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    test::ProgramRunner wm(openbox);
    ASSERT_TRUE(wm.start());
    ASSERT_TRUE(test::pumpUntil([&] { return windowManagerRuns(d); }));
    qputenv(kUnderWindowManager, "1");
    test::ProgramRunner check(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--gtest_filter=DialogPlacementUnderOpenbox.*")});
    ASSERT_TRUE(check.start());
    const int status = check.waitForExit(std::chrono::seconds(60));
    qunsetenv(kUnderWindowManager);
    qunsetenv("XDG_CACHE_HOME");
    XCloseDisplay(d);
    EXPECT_EQ(status, 0) << check.readStdout().toStdString() << check.readStderr().toStdString();
}

TEST(DialogPlacementUnderOpenbox, TheMacroNameListOpensUnderItsBox) {
    if (!qEnvironmentVariableIsSet(kUnderWindowManager)) {
        GTEST_SKIP() << "run by DialogPlacementX11 under openbox";
    }
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    controls::SkinGlobals::setProgramFolder(test::binDir());
    {
        QWidget owner(nullptr, Qt::FramelessWindowHint);
        owner.setGeometry(150, 120, 900, 640);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        macro::CMacroSelDlg dialog({QStringLiteral("one"), QStringLiteral("two")}, &owner);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Until the window manager has placed it.
        test::pumpUntil([&] { return onScreen(d, dialog) != QPoint(0, 0); });
        const QPoint at = onScreen(d, dialog);
        EXPECT_EQ(at + QPoint(dialog.width() / 2, dialog.height() / 2),
                  onScreen(d, owner) + QPoint(450, 320))
            << "centred over its owner";
        QTest::mouseClick(dialog.nameBox(), Qt::LeftButton);
        ASSERT_NE(dialog.nameMenu(), nullptr);
        const controls::layout::Rect& box = controls::layout::macrosel::kNameBox.rect;
        EXPECT_EQ(dialog.nameMenu()->geometry().topLeft(), at + QPoint(box.left, box.bottom));
    }
    controls::SkinGlobals::setProgramFolder(QString());
    XCloseDisplay(d);
}

}  // namespace
