/*
 * Builds the Mouse.ini key names from zero-based indices plus one, so stage 0 gives "DPI_INFO1",
 * and holds the suite's own section name.
 */
#include "common/SettingsKeys.h"

namespace tx::common {

const QString& ownSection() {
    static const QString name = QStringLiteral("TX90R4Linux");
    return name;
}

QString dpiStageKey(int stage) {
    return QString::asprintf("DPI_INFO%d", stage + 1);
}

QString ledModeKey(int mode) {
    return QString::asprintf("LED_MODE_INFO%d", mode + 1);
}

QString buttonKey(int button) {
    return QString::asprintf("ButtonAssigned%d", button + 1);
}

}  // namespace tx::common
