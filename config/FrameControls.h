#pragma once

#include <QImage>
#include <memory>

namespace tx::controls {
class CBitmapBtn;
class CStaticTrans;
class SkinFile;
class SkinPicture;
}  // namespace tx::controls

namespace tx::config {

class CQuenzaDlg;
class HelpLinks;
class LoginStartToggle;

// The main window's own controls around its pages: import, reset and
// export, minimise and close, the start page's selectors of the four edit
// pages, the pages' titles, the two web links and "Start at login"; which
// of them each page shows, and what their clicks do.
class FrameControls {
public:
    // Made in this order (the order Tab walks them) on the start page's face
    // and hover look.
    FrameControls(CQuenzaDlg& window, const controls::SkinFile& main, const QImage& hover);
    ~FrameControls();
    FrameControls(const FrameControls&) = delete;
    FrameControls& operator=(const FrameControls&) = delete;

    // The edit pages' web link, cut from the lighting page's face (made
    // after that page's controls).
    void addPageWebLink(const controls::SkinPicture& face);
    // Registers every click with the window.
    void bindClicks(HelpLinks& help);
    // ShowPage's part of the frame for the page (start, an edit or blank).
    void show(int page);
    LoginStartToggle& loginStart() const { return *loginStart_; }

private:
    CQuenzaDlg& window_;
    std::unique_ptr<controls::CBitmapBtn> import_, reset_, export_, minimise_, close_;
    std::unique_ptr<controls::CBitmapBtn> startWebLink_, pageWebLink_;
    std::unique_ptr<controls::CBitmapBtn> selectors_[4];
    controls::CStaticTrans* titles_[4] = {};  // children of the window
    std::unique_ptr<LoginStartToggle> loginStart_;
};

}  // namespace tx::config
