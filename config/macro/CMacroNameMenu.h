#pragma once

#include "platform/MessageReceiver.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

namespace tx::macro {

class CListBoxEx;

// The drop-down list of macro names: a modeless popup of its owner at a
// screen position. Choosing a name (the selection changes, or a double
// click) posts 0x3414 (index in the names) to the owner, which closes and
// deletes the menu. The keyboard works it through its owner (handleKey).
class CMacroNameMenu : public QWidget, public platform::MessageReceiver {
public:
    CMacroNameMenu(QWidget* owner, const QStringList& names);
    ~CMacroNameMenu() override;

    void SetPosition(int x, int y) { position_ = QPoint(x, y); }
    // Places itself beside the owner, fills the list and shows itself.
    void Create();
    CListBoxEx* list() const { return list_; }
    // The keys of its owner while it is open: Up and Down move the
    // highlighted name, Enter and Space choose it. True when taken.
    bool handleKey(int key);
    int keyRow() const { return keyRow_; }

private:
    void place();
    void choose(int index);

    QWidget* owner_;
    QStringList names_;
    QPoint position_;
    CListBoxEx* list_;
    int keyRow_ = -1;
};

}  // namespace tx::macro
