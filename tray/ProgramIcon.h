#pragma once

#include <QIcon>
#include <QList>

namespace tx::tray {

// The companion's notification icon: a mouse seen from above, amber with a
// dark outline, on a transparent ground, so it reads on light and dark panels
// alike. Drawn for each size panels ask for rather than scaled, so the
// outline stays at least one pixel wide.
QIcon programIcon();
// The sizes the icon is drawn in.
const QList<int>& programIconSizes();

}  // namespace tx::tray
