/*
 * Provides a line edit with its own palette colours that reports each key release to its parent as
 * a message carrying the key and the field's id. Create gives the field its id, parent, style and
 * geometry. Colour setters rebuild the palette.
 */
#include "config/controls/CClrEdit.h"

#include "config/controls/ControlMessages.h"
#include "config/controls/SkinGlobals.h"
#include "config/keys/KeyEvents.h"
#include "platform/MessageReceiver.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace tx::controls {

namespace {

// 0x00BBGGRR to a colour: 0x0000FF gives pure red.
QColor fromBgr(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

CClrEdit::CClrEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setFont(SkinGlobals::interfaceFont(13, QFont::Medium));
    applyColours();
}

void CClrEdit::Create(unsigned style, const QRect& rect, QWidget* parent, int id) {
    id_ = id;
    if (parent != parentWidget()) {
        setParent(parent);
    }
    // Only these two style bits have an effect; ES_NUMBER admits digits only, and an empty field
    // is allowed.
    if (style & ES_CENTER) {
        setAlignment(Qt::AlignCenter);
    }
    if (style & ES_NUMBER) {
        setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    }
    setGeometry(rect);
    show();
}

void CClrEdit::LimitText(int characters) {
    // Zero or a negative count allows 32767 characters.
    setMaxLength(characters > 0 ? characters : 32767);
}

void CClrEdit::SetTextColour(int bgr) {
    text_ = fromBgr(bgr);
    applyColours();
}

void CClrEdit::SetBackColour(int bgr) {
    back_ = fromBgr(bgr);
    applyColours();
}

// All three palette groups get the same colours, and disabled text is then darkened so a disabled
// field reads dimmer.
void CClrEdit::applyColours() {
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, text_);
        p.setColor(group, QPalette::Base, back_);
        p.setColor(group, QPalette::Window, back_);
    }
    p.setColor(QPalette::Disabled, QPalette::Text, text_.darker(160));
    setPalette(p);
    update();
}

// Posted before the base handler runs.
void CClrEdit::keyReleaseEvent(QKeyEvent* event) {
    if (QWidget* parent = parentWidget()) {
        platform::postMessage(parent, msg::kEditKeyUp, keys::KeyEvents::stroke(*event).key, id_);
    }
    QLineEdit::keyReleaseEvent(event);
}

}  // namespace tx::controls
