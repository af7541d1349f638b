/*
 * Builds and runs one page's controls. build reads the page's skin file, takes its face and
 * pressed look, creates a widget for each table entry that create knows, adds the back button, and
 * then lets the page add more through buildMore. Every control passes through adopt, which records
 * it both for widgetFor lookups and for show, so a control built outside the table still hides and
 * shows with the page. The back button's click is the only command handled here; pages extend the
 * rest.
 */
#include "config/ConfigPage.h"

#include "config/CQuenzaDlg.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/SkinFile.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"

namespace tx::config {

namespace L = controls::layout;

ConfigPage::ConfigPage(CQuenzaDlg& window, int id, const char* skinFile)
    : window_(window), id_(id), skinFile_(skinFile) {}

ConfigPage::~ConfigPage() = default;

QWidget* ConfigPage::widgetFor(const L::Control& control) const {
    // Matches by kind and rectangle rather than by address, so a copy of a table entry still finds
    // its widget. If two entries are alike, the first one adopted wins.
    for (const auto& [placed, widget] : placed_) {
        if (placed->kind == control.kind && placed->rect == control.rect) {
            return widget;
        }
    }
    return nullptr;
}

void ConfigPage::build() {
    // face_ and down_ are read before any control is created, because create cuts the buttons from
    // them.
    const controls::SkinFile skin(QString::fromLatin1(skinFile_));
    face_ = skin.picture(controls::files::kFace);
    down_ = skin.picture(controls::files::kDown);
    for (const L::Control& control : table()) {
        if (QWidget* widget = create(control, skin)) {
            adopt(control, widget);
        }
    }
    // Every page gets its back button from kBack, made after the table so it comes last in
    // creation order. The cast holds only while kBack stays a button kind.
    back_ = static_cast<controls::CBitmapBtn*>(create(L::kBack, skin));
    adopt(L::kBack, back_);
    buildMore(skin);
}

void ConfigPage::adopt(const L::Control& control, QWidget* widget) {
    // Keeps the address of the table entry, so each entry must outlive the page, as LightingPage's
    // static kTable does.
    placed_.emplace_back(&control, widget);
    widgets_.push_back(widget);
}

controls::CPngHSliderBar* ConfigPage::addSlider(const L::Control& control, int id,
                                                SliderTrack track, int min, int max) {
    const bool lit = track == SliderTrack::Lit;
    const QString thumb =
        controls::SkinGlobals::SkinFolder() +
        QString::fromLatin1(lit ? controls::files::kArrow1 : controls::files::kArrow2);
    const L::Rect& r = control.rect;
    auto* slider = new controls::CPngHSliderBar(&window_);
    slider->Init(thumb, thumb, r.left, r.top, r.right, r.bottom, &window_, id);
    if (lit) {
        slider->SetTrackImages(r.left, r.top, r.width(), r.height(), pressedLook(), face());
    } else {
        slider->SetTrackImage(r.left, r.top, r.width(), r.height(), face());
    }
    slider->SetRange(min, max);
    adopt(control, slider);
    return slider;
}

QWidget* ConfigPage::create(const L::Control& control, const controls::SkinFile& skin) {
    // The skin file's caption for the key comes first. Without a key, the entry's own UTF-8 text
    // is used; with neither, the caption is empty.
    const QString caption = control.key       ? skin.caption(control.key)
                            : control.caption ? QString::fromUtf8(control.caption)
                                              : QString();
    const L::Rect& r = control.rect;
    switch (control.kind) {
        case L::Kind::Button:
        case L::Kind::Toggle: {
            auto* button = new controls::CBitmapBtn(&window_);
            const bool toggle = control.kind == L::Kind::Toggle;
            // Only a toggle gets a distinct pressed image (down_). Plain buttons use the face for
            // every state.
            window_.createSkinButton(*button, control, caption, face_, face_,
                                     toggle ? down_ : face_, face_, control.id);
            return button;
        }
        case L::Kind::Label:
        case L::Kind::CentredLabel:
            return window_.createSkinLabel(control, caption);
        case L::Kind::Edit: {
            auto* edit = new controls::CClrEdit(&window_);
            edit->Create(controls::CClrEdit::ES_NUMBER, QRect(r.left, r.top, r.width(), r.height()),
                         &window_, control.id);
            edit->SetTextColour(0xFFFFFF);
            edit->SetBackColour(0x000000);
            // A numeric field of at most three characters, white text on black.
            edit->LimitText(3);
            return edit;
        }
        default:
            // Sliders, the colour selector, lists and displays arrive with
            // the pages' own code.
            return nullptr;
    }
}

void ConfigPage::show(bool shown) {
    for (QWidget* widget : widgets_) {
        widget->setVisible(shown);
    }
}

void ConfigPage::showBlank() {
    show(false);
}

bool ConfigPage::command(QWidget* control) {
    // A null control never matches, even while back_ is still null before build.
    if (control && control == back_) {
        window_.goToPage(kStartPage);
        return true;
    }
    return false;
}

}  // namespace tx::config
