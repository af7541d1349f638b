/*
 * Defines each logging category at info level, and debugLine, which returns before any work when
 * debug output is off.
 */
#include "platform/Log.h"

Q_LOGGING_CATEGORY(lcPlatform, "tx90r4.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcService, "tx90r4.calvane", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConfig, "tx90r4.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTray, "tx90r4.lumet", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTools, "tx90r4.tools", QtInfoMsg)

namespace tx::platform {

void debugLine(const QLoggingCategory& category, QString line) {
    if (!category.isDebugEnabled()) {
        return;
    }
    // Every trailing newline goes, so "text\n\n" logs as "text".
    while (line.endsWith('\n')) {
        line.chop(1);
    }
    QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << line;
}

}  // namespace tx::platform
