#pragma once

#include "config/controls/SkinLayout.h"
#include "config/controls/SkinPicture.h"
#include "config/controls/SystemMove.h"
#include "platform/MessageReceiver.h"

#include <QDialog>
#include <QImage>
#include <QPoint>

namespace tx::controls {

class CBitmapBtn;
class CStaticTrans;
class SkinFile;

// The skeleton every skinned window follows: a borderless popup whose face
// is one image (the window takes its size), controls cut from the skin
// images, Enter and Escape swallowed, the face optionally draggable, and
// buttons told apart by the control carried in WM_COMMAND.
class CSkinDialog : public QDialog, public platform::MessageReceiver {
public:
    // Modal results.
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    explicit CSkinDialog(QWidget* parent = nullptr);
    ~CSkinDialog() override;

    const QImage& face() const { return face_; }
    const QImage& hover() const { return hover_; }
    bool draggable() const { return draggable_; }

    // How every skinned window hands a drag to the window system; an empty
    // value restores the window system's own.
    static void setSystemMove(SystemMove move);

protected:
    // Builds the window from its skin: pictures, size and controls.
    virtual void InitSkin() = 0;
    // A click of one of this window's buttons; true when handled.
    virtual bool OnCommand(QWidget* control);

    // Loads the face (and hover) image and takes the face's size at (0, 0).
    void setFace(const QImage& face, const QImage& hover = {});
    // An image button of the table: its rectangle, id, caption (x offset 0,
    // horizontal) and four cut-outs.
    void createButton(CBitmapBtn& button, const layout::Control& control, const QString& caption,
                      const SkinPicture& normal, const SkinPicture& hover,
                      const SkinPicture& pressed, const SkinPicture& disabled, int id = 0);
    // A transparent label of the table (owned by this window).
    CStaticTrans* createLabel(const layout::Control& control, const QString& caption);

    void setDraggable(bool draggable) { draggable_ = draggable; }
    // Enter and Escape reach the dialog manager (rapid-fire, macro selection).
    void setPassEnterEscape(bool pass) { passEnterEscape_ = pass; }
    bool passesEnterEscape() const { return passEnterEscape_; }
    // Drawn under the controls; by default the face stretched to the window.
    virtual void paintFace(class QPainter& painter);
    // A press on the face, before dragging starts.
    virtual void onFacePressed() {}

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int64_t onCommandMessage(int64_t lParam);

    QImage face_;
    QImage hover_;
    bool draggable_ = false;
    bool passEnterEscape_ = false;
    // A press on the face becomes a drag only once the pointer has moved
    // with the button held; it ends with the release, or with the first
    // move seen without the button should the release have gone elsewhere.
    enum class Drag { None, Pressed, System, Manual };
    void endDrag();

    Drag drag_ = Drag::None;
    QPoint pressPosition_;
    QPoint dragOffset_;
};

}  // namespace tx::controls
