#pragma once

#include <QLoggingCategory>
#include <QString>

// One logging category per program (and one for this layer). Debug output is
// off unless enabled, e.g. QT_LOGGING_RULES="tx90r4.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcService)
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
Q_DECLARE_LOGGING_CATEGORY(lcTray)
Q_DECLARE_LOGGING_CATEGORY(lcTools)

namespace tx::platform {

// Writes one of the programs' fixed debug lines as written; a trailing
// newline (which the debugger output needed) is dropped.
void debugLine(const QLoggingCategory& category, QString line);

}  // namespace tx::platform
