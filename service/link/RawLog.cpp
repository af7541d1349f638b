#include "service/link/RawLog.h"

#include "service/link/DeviceState.h"

#include <QByteArray>
#include <chrono>

Q_LOGGING_CATEGORY(lcRaw, "tx90r4.calvane.raw", QtWarningMsg)

namespace tx::service::rawlog {

void line(const char* op, uint32_t selector, const uint8_t* data, int length) {
    if (!lcRaw().isDebugEnabled() || length <= 0) {
        return;
    }
    // The monotonic clock itself, as the virtual mouse's log has it, so the
    // two logs of one exchange line up.
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    const QByteArray hex =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), length).toHex().toUpper();
    qCDebug(lcRaw, "%.3f %s %s %s", ms, op, selector == kSelectConsumer ? "consumer" : "vendor",
            hex.constData());
}

}  // namespace tx::service::rawlog
