// The skinned controls: image button states and notifications, labels,
// edit fields, skin files and images, and the skinned-dialog keyboard rule.

#include "MessageRecorder.h"
#include "TestFolders.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/CSkinDialog.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFile.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinImage.h"
#include "config/controls/SkinPicture.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace tx;
using controls::CBitmapBtn;
namespace M = controls::msg;

namespace {

// Counts paint events of one widget.
class PaintCounter : public QObject {
public:
    // The filter is installed on construction, so only paint events delivered after this point are
    // counted.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    // Each Paint event bumps the count, and returning false passes the event on to the widget, so
    // the filter only watches and never changes how the widget draws.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

// Every picture built here is one uniform colour, so reading pixel (0, 0) is enough to tell which
// one a control shows; the default 200 by 100 size matches the fixture's parent.
QImage solid(QColor colour, int w = 200, int h = 100) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class ButtonTest : public ::testing::Test {
protected:
    // The tests below expect red for the normal look, green for hover, blue for pressed or checked
    // and gray for disabled, in the order the four pictures are passed; the cut-out at 10, 10
    // sized 80 by 30 lies inside the 200 by 100 sources.
    void SetUp() override {
        parent.resize(200, 100);
        button.Create(QRect(10, 10, 80, 30), &parent, 7);
        button.SetImages(10, 10, 80, 30, solid(Qt::red), solid(Qt::green), solid(Qt::blue),
                         solid(Qt::gray));
        parent.show();
        // The window must be exposed before any synthetic mouse event reaches the button, and a
        // failed assertion here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    // The top-left pixel of the current picture names the button's state, because each state
    // picture is one solid colour.
    QColor shown() const { return button.currentPicture().pixelColor(0, 0); }

    test::MessageRecorder parent;
    CBitmapBtn button;
};

TEST_F(ButtonTest, ClickSendsOneCommandWithIdAndHandle) {
    QTest::mouseClick(&button, Qt::LeftButton);
    const auto commands = parent.of(M::WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 7);  // id, BN_CLICKED in the high word
    // The static_cast makes the expected value the address of the button's QWidget part, which the
    // test expects to arrive as the handle.
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<int64_t>(static_cast<QWidget*>(&button)));
}

TEST_F(ButtonTest, ToggleFlipsOnEveryClickAndKeepsThePressedLook) {
    // With toggling on, clicks one to three give checked, unchecked and checked again, and the
    // command count grows by exactly one per click.
    button.SetToggle(true);
    for (int i = 1; i <= 3; ++i) {
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(parent.of(M::WM_COMMAND).size(), static_cast<size_t>(i));
        EXPECT_EQ(button.GetCheck(), i % 2 == 1);
        // Checked: pressed look; unchecked: normal look, never the hover look.
        EXPECT_EQ(shown(), i % 2 == 1 ? QColor(Qt::blue) : QColor(Qt::red));
    }
    // After three clicks the button is still checked, yet disabling it shows gray, so the disabled
    // look takes precedence over the checked one.
    button.setEnabled(false);
    EXPECT_EQ(shown(), QColor(Qt::gray));
}

TEST_F(ButtonTest, SetCheckRepaintsOnlyOnChange) {
    // Paints left over from showing the window are flushed first, so the counter starts on a
    // settled widget and stays at zero unless SetCheck itself asks for a repaint.
    QApplication::processEvents();
    PaintCounter paints(&button);
    // The button starts unchecked, so this call changes nothing and must not schedule a paint.
    button.SetCheck(false);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    button.SetCheck(true);
    QApplication::processEvents();
    EXPECT_GE(paints.count, 1);
    EXPECT_EQ(shown(), QColor(Qt::blue));
}

TEST_F(ButtonTest, HoverOnlyWhileThisApplicationIsActive) {
    parent.activateWindow();
    // Hover depends on one of this application's windows being active, so activation is asserted
    // before the pointer moves.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    QTest::mouseMove(&button, QPoint(5, 5));
    EXPECT_TRUE(button.isHovered());
    EXPECT_EQ(shown(), QColor(Qt::green));
    // Point (150, 80) on the parent lies outside the button's 10..90 by 10..40 rectangle, so this
    // move leaves the button.
    QTest::mouseMove(&parent, QPoint(150, 80));
    EXPECT_FALSE(button.isHovered());
    // Another application active: no window of ours is active.
    QApplication::setActiveWindow(nullptr);
    // The event is built by hand and delivered with sendEvent, so it reaches the button directly
    // while no window is active.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
    EXPECT_FALSE(button.isHovered());
}

TEST_F(ButtonTest, DraggingInWithTheButtonHeldNeitherHoversNorForwards) {
    parent.activateWindow();
    (void)QTest::qWaitForWindowActive(&parent);
    // The held-buttons argument is the left button, so this is a move that enters the button with
    // the mouse already down.
    QMouseEvent drag(QEvent::MouseMove, QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &drag);
    QApplication::processEvents();
    EXPECT_FALSE(button.isHovered());
    EXPECT_TRUE(parent.of(M::WM_MOUSEMOVE).empty());

    // A plain move is forwarded in screen coordinates.
    const QPoint global = button.mapToGlobal(QPoint(6, 7));
    // The screen position is given explicitly so the test can tell the forwarded coordinates are
    // the global ones and not the local 6, 7.
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 7), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
    QApplication::processEvents();
    const auto moves = parent.of(M::WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(M::lowWord(moves[0].lParam), global.x());
    EXPECT_EQ(M::highWord(moves[0].lParam), global.y());
}

TEST_F(ButtonTest, MissingPicturesDrawNothingButStillNotify) {
    // The origin 500, 500 lies beyond the 200 by 100 source, so the normal cut-out is empty, and
    // the other three pictures are null images.
    button.SetImages(500, 500, 80, 30, solid(Qt::red), {}, {}, {});
    EXPECT_TRUE(button.currentPicture().isNull());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(parent.of(M::WM_COMMAND).size(), 1u);
}

TEST(CStaticTrans, ChangingTheTextTwiceLeavesNoTrace) {
    // Both parents are built the same way, with an opaque one-colour background filled
    // automatically and styled background off, so their grabs can differ only where the labels
    // drew.
    auto makeParent = [] {
        auto* parent = new QWidget;
        parent->setAttribute(Qt::WA_StyledBackground, false);
        parent->resize(200, 60);
        QPalette p;
        p.setColor(QPalette::Window, QColor(30, 60, 90));
        parent->setPalette(p);
        parent->setAutoFillBackground(true);
        return parent;
    };
    // The unique_ptrs own the parents; each label is made with new as a child and is destroyed
    // with its parent.
    std::unique_ptr<QWidget> changed(makeParent()), fresh(makeParent());
    auto* label = new controls::CStaticTrans(QStringLiteral("WWWWWWWW"),
                                             controls::CStaticTrans::kStyleCentreImage,
                                             QRect(10, 10, 180, 30), changed.get());
    changed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(changed.get()));
    label->setText(QStringLiteral("MMMM"));
    // Each text is painted before the next change, so a wider earlier text would leave visible
    // pixels if its area were not repainted.
    QApplication::processEvents();
    label->setText(QStringLiteral("i"));
    QApplication::processEvents();
    new controls::CStaticTrans(QStringLiteral("i"), controls::CStaticTrans::kStyleCentreImage,
                               QRect(10, 10, 180, 30), fresh.get());
    fresh->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
    // The label that went from WWWWWWWW to MMMM to i must match, pixel for pixel, a label created
    // with i from the start.
    EXPECT_EQ(changed->grab().toImage(), fresh->grab().toImage());
}

TEST(CClrEdit, KeyReleasePostsTheVirtualKeyAndFieldId) {
    test::MessageRecorder parent;
    controls::CClrEdit edit;
    // The field id 20483 is what each key-up message is expected to carry in lParam.
    edit.Create(controls::CClrEdit::ES_NUMBER, QRect(0, 0, 60, 20), &parent, 20483);
    edit.LimitText(3);
    parent.show();
    QTest::keyClick(&edit, Qt::Key_Shift);
    QTest::keyClicks(&edit, QStringLiteral("12a3456"));
    QApplication::processEvents();
    const auto keys = parent.of(M::kEditKeyUp);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().wParam, 0x10);  // VK_SHIFT
    EXPECT_EQ(keys.front().lParam, 20483);
    EXPECT_EQ(edit.text(), QStringLiteral("123"));  // digits only, three at most
}

TEST(SkinImage, CutOutsOutsideTheSourceAreEmpty) {
    const QImage source = solid(Qt::red, 100, 50);
    // The arguments are x, y, width and height: 10 plus 90 reaches exactly the width 100 and 10
    // plus 40 the height 50, while 10 plus 91 is one column past the edge and yields a null image.
    EXPECT_EQ(controls::SkinImage::CropImage(source, 10, 10, 90, 40).size(), QSize(90, 40));
    EXPECT_TRUE(controls::SkinImage::CropImage(source, 10, 10, 91, 40).isNull());
    EXPECT_TRUE(controls::SkinImage::CropImage(source, -1, 0, 10, 10).isNull());
    EXPECT_TRUE(controls::SkinImage::CropImage(QImage(), 0, 0, 1, 1).isNull());
    // The picture starts as a copy of the red source, so the null result shows that a failed load
    // clears the image it was given as well as reporting 0 by 0.
    QImage picture = source;
    EXPECT_EQ(controls::SkinImage::LoadPictureFile(QStringLiteral("/nonexistent.jpg"), picture),
              QSize(0, 0));
    EXPECT_TRUE(picture.isNull());
}

// A minimal skinned dialog over a skin folder of the test's own.
class TinyDialog : public controls::CSkinDialog {
public:
    // InitSkin is called from the derived constructor body, where the virtual call reaches
    // TinyDialog's override; the pass-keys flag is set before it.
    explicit TinyDialog(const char* skinFile, bool passKeys = false, QWidget* owner = nullptr)
        : CSkinDialog(owner), skinFile_(skinFile) {
        setPassEnterEscape(passKeys);
        InitSkin();
    }
    QString caption;

protected:
    // The skin path resolves against the program folder the fixture sets; the face and hover
    // images come from the Main and Over keys, and the test expects caption 1 to be the trimmed
    // BUTTONPOS entry.
    void InitSkin() override {
        const controls::SkinFile file(QString::fromLatin1(skinFile_));
        setFace(file.image("Main"), file.image("Over"));
        caption = file.caption(1);
    }

private:
    // Only the pointer is kept; every caller here passes a string literal, which lives for the
    // whole program.
    const char* skinFile_;
};

class SkinFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch skin folder gets a 120 by 80 dark gray face.png and an ini with CRLF line
        // ends that names missing.png for Over, a file never written, plus a caption with
        // non-ASCII letters and spaces around it.
        QDir(folders.scratch()).mkpath(QStringLiteral("skins"));
        controls::SkinGlobals::setProgramFolder(folders.scratch());
        solid(Qt::darkGray, 120, 80).save(folders.scratch() + "/skins/face.png");
        QFile ini(folders.scratch() + "/skins/skin_t.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[Screen]\r\nMain=face.png\r\nOver=missing.png\r\n"
            "[BUTTONPOS]\r\n1=  Grüße aus Köln  \r\n");
    }
    // The program folder is global state, so it is cleared to keep later tests from loading skins
    // out of this test's scratch folder.
    void TearDown() override { controls::SkinGlobals::setProgramFolder(QString()); }

    test::TestFolders folders;
};

TEST_F(SkinFileTest, FaceSizesTheWindowAndCaptionsKeepTheirLetters) {
    TinyDialog dialog("skins/skin_t.ini");
    // The face image alone sizes the dialog to its 120 by 80; a skin file that does not exist
    // leaves 0 by 0 and an empty caption.
    EXPECT_EQ(dialog.size(), QSize(120, 80));
    EXPECT_TRUE(dialog.hover().isNull());
    EXPECT_EQ(dialog.caption, QStringLiteral("Grüße aus Köln"));
    TinyDialog missing("skins/none.ini");
    EXPECT_EQ(missing.size(), QSize(0, 0));
    EXPECT_TRUE(missing.caption.isEmpty());
}

TEST_F(SkinFileTest, PrefetchedImagesLoadOnceAndMissingOnesStayEmpty) {
    // The prefetch list includes a name with no file, which must still load as a null image
    // afterwards.
    controls::SkinImage::prefetch({QStringLiteral("face.png"), QStringLiteral("missing.png")});
    const QImage face = controls::SkinImage::load(QStringLiteral("face.png"));
    EXPECT_EQ(face.size(), QSize(120, 80));
    EXPECT_EQ(face, controls::SkinImage::load(QStringLiteral("face.png")));  // decoded afresh
    EXPECT_TRUE(controls::SkinImage::load(QStringLiteral("missing.png")).isNull());
}

// A skin picture is decoded when first asked for, once for all its copies
// and cut-outs; cut-outs follow CropImage's rules, and a missing file or
// name gives an empty picture.
TEST_F(SkinFileTest, PicturesAreDecodedWhenFirstUsedAndOnceForAllCutOuts) {
    const controls::SkinFile file(QStringLiteral("skins/skin_t.ini"));
    // The copy and both cut-outs are made before anything asks for pixels, so nothing has been
    // decoded yet.
    const controls::SkinPicture face = file.picture("Main");
    const controls::SkinPicture copy = face;
    // 20 plus 100 is exactly the 120-pixel width and 10 plus 70 the 80-pixel height; the next
    // cut-out is one column wider and must come out empty.
    const controls::SkinPicture inside = face.cropped(20, 10, 100, 70);
    const controls::SkinPicture outside = face.cropped(20, 10, 101, 70);
    EXPECT_FALSE(face.isDecoded());
    EXPECT_EQ(inside.image().size(), QSize(100, 70));
    EXPECT_TRUE(face.isDecoded()) << "a cut-out decodes its source when it is cut";
    EXPECT_TRUE(copy.isDecoded());
    // Equal cache keys show that the copy and its source share one decoded image.
    EXPECT_EQ(copy.image().cacheKey(), face.image().cacheKey()) << "decoded once";
    EXPECT_EQ(inside.image().pixelColor(0, 0), QColor(Qt::darkGray));
    EXPECT_TRUE(outside.image().isNull());

    struct Empty {
        const char* name;
        controls::SkinPicture picture;
    };
    for (const Empty& e :
         {Empty{"missing file", file.picture("Over")},
          Empty{"no such key", file.picture("Nothing")}, Empty{"none", controls::SkinPicture()},
          Empty{"cut-out of a missing file", file.picture("Over").cropped(0, 0, 1, 1)}}) {
        EXPECT_TRUE(e.picture.image().isNull()) << e.name;
    }
}

TEST_F(SkinFileTest, SubDialogIsCentredOverItsOwner) {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    TinyDialog dialog("skins/skin_t.ini", false, &owner);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Frame geometry includes the window decorations, which may differ between the two windows,
    // hence the small tolerance.
    const QPoint offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 8);  // the owner's frame may differ by a few pixels
}

TEST_F(SkinFileTest, EnterAndEscapeNeitherConfirmNorClose) {
    // Without pass-keys, Return, Enter and Escape must neither emit finished nor hide the dialog.
    TinyDialog dialog("skins/skin_t.ini");
    dialog.show();
    QSignalSpy finished(&dialog, &QDialog::finished);
    for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&dialog, key);
    }
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    // The dialogs that pass them on close on Escape.
    TinyDialog passing("skins/skin_t.ini", true);
    passing.show();
    QSignalSpy passed(&passing, &QDialog::finished);
    QTest::keyClick(&passing, Qt::Key_Escape);
    EXPECT_EQ(passed.count(), 1);
}

}  // namespace
