#pragma once

#include "config/controls/CSkinDialog.h"

#include <QPoint>
#include <memory>
#include <utility>
#include <vector>

namespace tx::common {
struct MouseSettings;
struct ButtonAssignment;
}  // namespace tx::common

namespace tx::controls {

class CBmpMenu;
class CClrEdit;
class SkinFile;

// A modal sub-dialog on the shared frame: its skin file's face ("Main")
// and hover picture ("Over"), confirm and cancel buttons and, where it has
// one, the close button. The skin is built when the dialog is first shown;
// OnInitDialog then fills the controls from the opener's data.
class CSubDialog : public CSkinDialog {
public:
    CSubDialog(const char* skinFile, bool hasClose, QWidget* parent);
    ~CSubDialog() override;

    // Builds the skin and runs OnInitDialog once (also done on first show).
    void build();
    CBitmapBtn* confirmButton() const { return confirm_.get(); }
    CBitmapBtn* cancelButton() const { return cancel_.get(); }
    CBitmapBtn* closeButton() const { return close_.get(); }
    // The button (0-10) whose record of the current profile the dialog
    // edits; the opener gives it before the dialog runs. The profile is the
    // one current now: a later profile change does not move the edit.
    virtual void setButton(common::MouseSettings* settings, int button);
    // The open value menu, if any.
    CBmpMenu* valueMenu() const { return menu_.get(); }
    // Builds the skin and places the dialog over its owner before it shows.
    void setVisible(bool visible) override;

protected:
    void InitSkin() override;
    // The dialog's own controls, after the frame.
    virtual void buildControls(const SkinFile& /*skin*/) {}
    virtual void OnInitDialog() {}
    virtual void OnOK() { done(IDOK); }
    virtual void OnCancel() { done(IDCANCEL); }
    bool OnCommand(QWidget* control) override;
    void showEvent(QShowEvent* event) override;
    // Enter confirms (OnOK), Escape ends it with 2.
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override { done(IDCANCEL); }

    // An image button of the table, owned by the dialog.
    CBitmapBtn* addButton(const layout::Control& control, const SkinFile& skin,
                          const QImage& normal, const QImage& hover, const QImage& pressed,
                          const QImage& disabled, int id = 0);
    // A label with its "BUTTONPOS" caption.
    CStaticTrans* addLabel(const layout::Control& control, const SkinFile& skin);
    // A colour edit field (white on black unless changed).
    CClrEdit* addEdit(const layout::Control& control, unsigned style, int id, int textLimit);

    // The record set by setButton; nullptr when out of range.
    common::ButtonAssignment* record() const;
    // A drop-down image menu of values (text, id) with its top-left corner
    // at a screen point; picks come back to this dialog as 0x501. Any open
    // one is closed first.
    void openValueMenu(QPoint topLeft, const std::vector<std::pair<QString, int>>& items);
    void closeValueMenu();

private:
    void placeOverOwner();

    const char* skinFile_;
    bool hasClose_;
    bool built_ = false;
    std::unique_ptr<CBitmapBtn> confirm_, cancel_, close_;
    std::vector<std::unique_ptr<CBitmapBtn>> buttons_;
    common::MouseSettings* settings_ = nullptr;
    int profile_ = -1;
    int button_ = -1;
    std::unique_ptr<CBmpMenu> menu_;
};

}  // namespace tx::controls
