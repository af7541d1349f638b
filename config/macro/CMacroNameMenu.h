#pragma once

#include <QListWidget>
#include <QPoint>
#include <QStringList>

namespace tx::keys {

// The drop-down list of macro names: a modeless popup at a screen
// position. Choosing a name posts 0x3414 (index in the names) to the
// owner, which closes and deletes the menu.
class CMacroNameMenu : public QListWidget {
public:
    CMacroNameMenu(QWidget* owner, const QStringList& names);

    void SetPosition(int x, int y) { position_ = QPoint(x, y); }
    // Moves to the position and shows itself.
    void Create();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(int index);

    QWidget* owner_;
    QPoint position_;
};

}  // namespace tx::keys
