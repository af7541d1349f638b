/*
 * A borderless line edit with its own text and background colours, given as packed blue-green-red
 * integers. Create places it on a parent and can centre it or accept only digits. Each key release
 * is reported to the parent as an edit-key-up message carrying a translated key code and the
 * control id. The dialogs that bind that message use it to re-check their fields after every
 * keystroke.
 */
#include "config/skin/CClrEdit.h"

#include "config/skin/ControlMessages.h"
#include "config/skin/SkinGlobals.h"
#include "platform/MessageReceiver.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace tx::skin {

namespace {

// Red comes from the low byte, green from bits 8 to 15 and blue from bits 16 to 23. For example,
// 0x00FFFF gives red 255, green 255 and blue 0, which is yellow.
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
    // The widget is reparented only when the parent changes, so calling Create on an edit already
    // under that parent keeps it where it is.
    if (parent != parentWidget()) {
        setParent(parent);
    }
    if (style & ES_CENTER) {
        setAlignment(Qt::AlignCenter);
    }
    if (style & ES_NUMBER) {
        // The pattern also accepts empty text, so the field can be cleared. The validator is
        // parented to the edit and is deleted with it.
        setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    }
    setGeometry(rect);
    show();
}

void CClrEdit::LimitText(int characters) {
    // Zero or a negative count lifts the limit to 32767 characters.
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

void CClrEdit::applyColours() {
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, text_);
        p.setColor(group, QPalette::Base, back_);
        p.setColor(group, QPalette::Window, back_);
    }
    // This comes after the loop so that it overrides the disabled text colour set there. Disabled
    // text is drawn in a darker shade of the text colour, while its background stays the same.
    p.setColor(QPalette::Disabled, QPalette::Text, text_.darker(160));
    setPalette(p);
    update();
}

int CClrEdit::virtualKey(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Digits are mapped by offset from Qt::Key_0. For example, 5 gives 0x35, or 0x65 when the
        // keypad modifier is set. Letters and F1 to F12 use the same offset scheme.
        return keypad ? 0x60 + (key - Qt::Key_0) : 0x30 + (key - Qt::Key_0);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return 0x41 + (key - Qt::Key_A);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return 0x70 + (key - Qt::Key_F1);
    }
    switch (key) {
        case Qt::Key_Backspace:
            return 0x08;
        case Qt::Key_Tab:
            return 0x09;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x0D;
        case Qt::Key_Shift:
            return 0x10;
        case Qt::Key_Control:
            return 0x11;
        case Qt::Key_Alt:
            return 0x12;
        case Qt::Key_Escape:
            return 0x1B;
        case Qt::Key_Space:
            return 0x20;
        case Qt::Key_Home:
            return 0x24;
        case Qt::Key_End:
            return 0x23;
        case Qt::Key_Left:
            return 0x25;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return 0x27;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Insert:
            return 0x2D;
        case Qt::Key_Delete:
            return 0x2E;
        default:
            // Any other key is reported as 0.
            return 0;
    }
}

void CClrEdit::keyReleaseEvent(QKeyEvent* event) {
    if (QWidget* parent = parentWidget()) {
        // The message is posted only when there is a parent. It is sent before the base handler
        // runs, and for every key, including unmapped ones.
        platform::postMessage(parent, msg::kEditKeyUp, virtualKey(*event), id_);
    }
    QLineEdit::keyReleaseEvent(event);
}

}  // namespace tx::skin
