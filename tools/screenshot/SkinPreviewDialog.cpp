/*
 * Builds a skinned dialog from a skin file and a control table alone. The constructor stores both
 * and then runs InitSkin. InitSkin loads the face and hover images and creates a widget for each
 * button, label or edit control; other kinds are skipped. Buttons are owned by buttons_, and edits
 * are created with the dialog as their parent.
 */
#include "SkinPreviewDialog.h"

#include "config/skin/CBitmapBtn.h"
#include "config/skin/CClrEdit.h"
#include "config/skin/SkinFile.h"
#include "config/skin/SkinFiles.h"

namespace tx::screenshot {

namespace L = skin::layout;

SkinPreviewDialog::SkinPreviewDialog(const char* skinFile, std::vector<L::Control> controls)
    : skinFile_(skinFile), controls_(std::move(controls)) {
    // Runs in the constructor after both members are set, so this class's InitSkin runs and reads
    // them.
    InitSkin();
}

SkinPreviewDialog::~SkinPreviewDialog() = default;

void SkinPreviewDialog::InitSkin() {
    const skin::SkinFile file(QString::fromLatin1(skinFile_));
    const QImage f = file.image(skin::files::kFace);
    QImage o = file.image(skin::files::kOver);
    // A skin without an over image uses the down image for hover.
    if (o.isNull()) {
        o = file.image(skin::files::kDown);
    }
    setFace(f, o);
    for (const L::Control& c : controls_) {
        const L::Rect& r = c.rect;
        const QRect rect(r.left, r.top, r.width(), r.height());
        // A control without a key gets no caption from the skin file.
        const QString caption = c.key ? file.caption(c.key) : QString();
        switch (c.kind) {
            case L::Kind::Button:
            case L::Kind::Toggle:
            case L::Kind::Close: {
                auto button = std::make_unique<skin::CBitmapBtn>();
                const bool close = c.kind == L::Kind::Close;
                // Close buttons use the hover image for two of their states; other buttons use the
                // face image for every state.
                createButton(*button, c, caption, f, close ? o : f, close ? o : f, f);
                buttons_.push_back(std::move(button));
                break;
            }
            case L::Kind::Label:
            case L::Kind::CentredLabel:
                createLabel(
                    c, caption.isEmpty() && c.caption ? QString::fromUtf8(c.caption) : caption);
                break;
            case L::Kind::Edit: {
                auto* edit = new skin::CClrEdit(this);
                edit->Create(skin::CClrEdit::ES_NUMBER | skin::CClrEdit::ES_CENTER, rect, this, 0);
                edit->SetTextColour(0xFFFFFF);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace tx::screenshot
