#include "common/SettingsKeys.h"

namespace tx::common {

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
