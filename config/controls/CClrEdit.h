#pragma once

#include <QColor>
#include <QLineEdit>

namespace tx::controls {

// An edit field with its own text and background colours and font (the
// interface face, 13 pixels, medium weight). Every key release is posted
// to the parent as 0x1402 (virtual key, field id) so the parent can re-read
// and validate the field.
class CClrEdit : public QLineEdit {
public:
    // Windows edit styles used here.
    static constexpr unsigned ES_CENTER = 0x0001;
    static constexpr unsigned ES_NUMBER = 0x2000;

    explicit CClrEdit(QWidget* parent = nullptr);

    void Create(unsigned style, const QRect& rect, QWidget* parent, int id);
    int controlId() const { return id_; }
    // EM_LIMITTEXT.
    void LimitText(int characters);
    // Colours as 0x00BBGGRR.
    void SetTextColour(int bgr);
    void SetBackColour(int bgr);
    QColor textColour() const { return text_; }
    QColor backColour() const { return back_; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void applyColours();

    QColor text_{255, 255, 0};
    QColor back_{0, 0, 0};
    int id_ = 0;
};

}  // namespace tx::controls
