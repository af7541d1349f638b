#pragma once

#include <QWidget>

namespace tx::controls {

// An empty child window: the base of the macro display, which adds the
// drawing.
class CVelmorCustomControl : public QWidget {
public:
    explicit CVelmorCustomControl(QWidget* parent = nullptr) : QWidget(parent) {}

    // Places the control on its parent and shows it; false without a parent.
    bool Create(const QRect& rect, QWidget* parent);
};

}  // namespace tx::controls
