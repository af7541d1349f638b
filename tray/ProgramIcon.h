#pragma once

#include <QIcon>
#include <QString>

namespace tx::tray {

// The companion's icon: the suite's application icon in the program folder
// when it is there, else the same motif drawn here.
QIcon programIcon(const QString& programFolder);
QIcon drawnProgramIcon();

}  // namespace tx::tray
