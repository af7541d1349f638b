// Dragging the borderless main window by its face: a drag lasts exactly as
// long as the left button is held, with the window manager's move and with
// the window moving itself.

#include "CaseName.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/CSkinDialog.h"
#include "config/controls/SkinGlobals.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace tx;

namespace {

// An empty spot of the start page's face.
const QPoint kFace(790, 450);

enum class Step { Press, Release, MoveHeld, MoveFree };

struct DragCase {
    const char* name;
    bool systemMoveWorks;
    std::vector<std::pair<Step, QPoint>> steps;  // offsets from kFace
    int starts;                                  // system moves handed over
    int cancels;                                 // system moves ended by us
    QPoint moved;                                // the window's own movement
};

class WindowDragTest : public ::testing::TestWithParam<DragCase> {
protected:
    void SetUp() override {
        controls::SkinGlobals::setProgramFolder(test::binDir());
        controls::CSkinDialog::setSystemMove({[this](QWindow&, const QPoint& pressedAt) {
                                                  pressedAtSeen = pressedAt;
                                                  ++starts;
                                                  return GetParam().systemMoveWorks;
                                              },
                                              [this](QWindow&) { ++cancels; }});
        window = std::make_unique<config::CQuenzaDlg>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->move(100, 100);
    }
    void TearDown() override {
        window.reset();
        controls::CSkinDialog::setSystemMove({});
        controls::SkinGlobals::setProgramFolder(QString());
    }
    void send(Step step, QPoint offset) {
        const QPoint local = kFace + offset;
        const QPoint global = window->mapToGlobal(local);
        const auto type = step == Step::Press     ? QEvent::MouseButtonPress
                          : step == Step::Release ? QEvent::MouseButtonRelease
                                                  : QEvent::MouseMove;
        const Qt::MouseButton button =
            step == Step::Press || step == Step::Release ? Qt::LeftButton : Qt::NoButton;
        const Qt::MouseButtons held =
            step == Step::Press || step == Step::MoveHeld ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(local), QPointF(global), button, held, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    }

    test::TestFolders folders;
    std::unique_ptr<config::CQuenzaDlg> window;
    int starts = 0;
    int cancels = 0;
    QPoint pressedAtSeen;
};

TEST_P(WindowDragTest, DragEndsWithTheButton) {
    const DragCase& c = GetParam();
    const QPoint before = window->pos();
    for (const auto& [step, offset] : c.steps) {
        send(step, offset);
    }
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(cancels, c.cancels);
    EXPECT_EQ(window->pos() - before, c.moved);
    if (c.starts > 0) {
        // The window manager moves from the press, not from where the pointer
        // crossed the drag distance, so the spot pressed stays under it.
        EXPECT_EQ(pressedAtSeen, before + kFace);
    }
}

const DragCase kCases[] = {
    // A quick click never reaches the window manager; the pointer moving
    // afterwards leaves the window where it is.
    {"QuickClick",
     true,
     {{Step::Press, {}}, {Step::Release, {}}, {Step::MoveFree, {30, 20}}},
     0,
     0,
     {}},
    {"QuickClickWithoutSystemMove",
     false,
     {{Step::Press, {}}, {Step::Release, {}}, {Step::MoveFree, {30, 20}}},
     0,
     0,
     {}},
    // A jitter below the drag distance is still a click.
    {"Jitter",
     true,
     {{Step::Press, {}}, {Step::MoveHeld, {1, 1}}, {Step::Release, {1, 1}}},
     0,
     0,
     {}},
    // The window manager's move, and a release that still reaches the window
    // (the manager did not take the drag in time): the move is cancelled.
    {"SystemMoveReleasedHere",
     true,
     {{Step::Press, {}},
      {Step::MoveHeld, {20, 0}},
      {Step::Release, {20, 0}},
      {Step::MoveFree, {60, 40}}},
     1,
     1,
     {}},
    // The window moves itself and stops at the release.
    {"ManualMove",
     false,
     {{Step::Press, {}},
      {Step::MoveHeld, {20, 10}},
      {Step::Release, {20, 10}},
      {Step::MoveFree, {60, 40}}},
     1,
     0,
     {20, 10}},
    // The release went elsewhere: the first move without the button ends it.
    {"ManualMoveReleaseLost",
     false,
     {{Step::Press, {}},
      {Step::MoveHeld, {20, 10}},
      {Step::MoveFree, {60, 40}},
      {Step::MoveFree, {90, 70}}},
     1,
     0,
     {20, 10}},
};

INSTANTIATE_TEST_SUITE_P(Face, WindowDragTest, ::testing::ValuesIn(kCases), tx::test::CaseName());

}  // namespace
