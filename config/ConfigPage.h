#pragma once

#include "config/controls/SkinLayout.h"
#include "config/controls/SkinPicture.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class QPainter;
class QWidget;

namespace tx::controls {
class CBitmapBtn;
class CPngHSliderBar;
class SkinFile;
}  // namespace tx::controls

namespace tx::config {

class CQuenzaDlg;

// One page of the main window: its skin file (face and pressed look), its
// controls (created once, then only shown or hidden) and the hooks by
// which the window's ShowPage, RefreshPages, command routing and menu picks
// reach it. The pages' own behaviour builds on this.
class ConfigPage {
public:
    ConfigPage(CQuenzaDlg& window, int id, const char* skinFile);
    virtual ~ConfigPage();
    ConfigPage(const ConfigPage&) = delete;
    ConfigPage& operator=(const ConfigPage&) = delete;

    int id() const { return id_; }
    const controls::SkinPicture& face() const { return face_; }
    const controls::SkinPicture& pressedLook() const { return down_; }
    controls::CBitmapBtn* backButton() const { return back_; }
    // Every control of the page, in creation order.
    const std::vector<QWidget*>& controls() const { return widgets_; }
    // The control created for a table entry (same kind and rectangle), or
    // nullptr.
    QWidget* widgetFor(const controls::layout::Control& control) const;

    // InitSkin: reads the skin file, loads the face and pressed look and
    // creates the page's controls.
    void build();
    // ShowPage: shown on its own page, hidden on the others.
    virtual void show(bool shown);
    // ShowPage of the blank page; by default everything is hidden.
    virtual void showBlank();
    // This page's part of RefreshPages (changes nothing in the settings).
    virtual void refresh() {}
    // A click of one of this page's controls; true when it was one.
    virtual bool command(QWidget* control);
    // A pick in an image menu opened from this page (0x501's lParam).
    virtual void menuPicked(int64_t /*lParam*/) {}
    // A control notification reaching the window (a slider's 0x446 after
    // the window's repeat filter, 0x517, 0x1402, the list and macro menu
    // messages, the hook's keys); true when it came from this page's
    // control, which ends the search.
    virtual bool notify(uint32_t /*message*/, int64_t /*wParam*/, int64_t /*lParam*/) {
        return false;
    }
    // Drawn over the face while the page is shown.
    virtual void paint(QPainter& /*painter*/) {}
    // The page is left (for pages with popups of their own).
    virtual void leave() {}
    // After 0x505: the macro list was read again.
    virtual void macrosChanged() {}

protected:
    // The page's controls, in creation order (the default build creates the
    // buttons, labels and edit fields of this table).
    virtual std::span<const controls::layout::Control> table() const = 0;
    // Extra controls after the table (sliders, lists ...).
    virtual void buildMore(const controls::SkinFile& /*skin*/) {}
    QWidget* create(const controls::layout::Control& control, const controls::SkinFile& skin);
    // Makes a control the page built itself part of the page: shown and
    // hidden with it, and found by widgetFor.
    void adopt(const controls::layout::Control& control, QWidget* widget);
    // Kinds of the pages' sliders: a level slider's track lights up from the
    // pressed look to the thumb; a plain one shows the face's track.
    enum class SliderTrack { Lit, Plain };
    // A slider over the control's rectangle with the range min..max, sending
    // its notifications with id, adopted by the page.
    controls::CPngHSliderBar* addSlider(const controls::layout::Control& control, int id,
                                        SliderTrack track, int min, int max);

    CQuenzaDlg& window_;

private:
    int id_;
    const char* skinFile_;
    controls::SkinPicture face_;  // decoded when the page is first shown
    controls::SkinPicture down_;
    controls::CBitmapBtn* back_ = nullptr;
    std::vector<std::pair<const controls::layout::Control*, QWidget*>> placed_;
    std::vector<QWidget*> widgets_;
};

}  // namespace tx::config
