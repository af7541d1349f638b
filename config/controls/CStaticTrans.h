#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tx::controls {

// A static text drawn over its dialog's face picture: white, transparent,
// 15 pixels high. Changing the text repaints the parent's face under it
// first, so no trace of the old text stays behind the new one.
class CStaticTrans : public QWidget {
public:
    // SS_CENTER (horizontally centred); otherwise left-aligned. Both are
    // vertically centred (SS_CENTERIMAGE).
    static constexpr unsigned kStyleCentreImage = 0x50000200;
    static constexpr unsigned kStyleCentre = 0x50000201;

    CStaticTrans(const QString& text, unsigned style, const QRect& rect, QWidget* parent);

    void setText(const QString& text);
    QString text() const { return text_; }
    bool centred() const { return centred_; }
    // -1 (default) for a transparent background.
    void setBackColour(int bgr);
    void setTextColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool centred_;
    QColor textColour_{255, 255, 255};
    int backColour_ = -1;
    int fontHeight_ = 15;
    int fontWeight_ = 400;
    bool italic_ = false;
};

}  // namespace tx::controls
