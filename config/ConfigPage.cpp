#include "config/ConfigPage.h"

#include "config/CQuenzaDlg.h"
#include "config/skin/CBitmapBtn.h"
#include "config/skin/CClrEdit.h"
#include "config/skin/CStaticTrans.h"
#include "config/skin/SkinFile.h"
#include "config/skin/SkinFiles.h"

namespace tx::config {

namespace L = skin::layout;

ConfigPage::ConfigPage(CQuenzaDlg& window, int id, const char* skinFile)
    : window_(window), id_(id), skinFile_(skinFile) {}

ConfigPage::~ConfigPage() = default;

QWidget* ConfigPage::widgetFor(const L::Control& spec) const {
    for (const auto& [s, widget] : specs_) {
        const L::Rect& a = s->rect;
        const L::Rect& b = spec.rect;
        if (s->kind == spec.kind && a.left == b.left && a.top == b.top && a.right == b.right &&
            a.bottom == b.bottom) {
            return widget;
        }
    }
    return nullptr;
}

void ConfigPage::build() {
    const skin::SkinFile skin(QString::fromLatin1(skinFile_));
    face_ = skin.image(skin::files::kFace);
    down_ = skin.image(skin::files::kDown);
    for (const L::Control& spec : table()) {
        if (QWidget* widget = create(spec, skin)) {
            specs_.emplace_back(&spec, widget);
            widgets_.push_back(widget);
        }
    }
    back_ = static_cast<skin::CBitmapBtn*>(create(L::kBack, skin));
    specs_.emplace_back(&L::kBack, back_);
    widgets_.push_back(back_);
    buildMore(skin);
}

QWidget* ConfigPage::create(const L::Control& spec, const skin::SkinFile& skin) {
    const QString caption = spec.key       ? skin.caption(spec.key)
                            : spec.caption ? QString::fromUtf8(spec.caption)
                                           : QString();
    const L::Rect& r = spec.rect;
    switch (spec.kind) {
        case L::Kind::Button:
        case L::Kind::Toggle: {
            auto* button = new skin::CBitmapBtn(&window_);
            const bool toggle = spec.kind == L::Kind::Toggle;
            window_.createSkinButton(*button, spec, caption, face_, face_, toggle ? down_ : face_,
                                     face_);
            return button;
        }
        case L::Kind::Label:
        case L::Kind::CentredLabel:
            return window_.createSkinLabel(spec, caption);
        case L::Kind::Edit: {
            auto* edit = new skin::CClrEdit(&window_);
            edit->Create(skin::CClrEdit::ES_NUMBER, QRect(r.left, r.top, r.width(), r.height()),
                         &window_, 0);
            edit->SetTextColour(0xFFFFFF);
            edit->SetBackColour(0x000000);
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
    if (control && control == back_) {
        window_.goToPage(kStartPage);
        return true;
    }
    return false;
}

}  // namespace tx::config
