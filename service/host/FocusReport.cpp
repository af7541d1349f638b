/*
 * Checks the four bus arguments of a focus report and builds a FocusedProgram from them. text()
 * and processId() unwrap bus variants and accept only the listed types and ranges. parse() checks
 * the argument count, then the three names, then the process id, and sets why for the first
 * failure only. identify() then resolves the program's identity and the /proc executable.
 */
#include "service/host/FocusReport.h"

#include "common/ProgramIdentity.h"

#include <QDBusVariant>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace tx::service {

namespace {

// Only one level of variant wrapping is removed.
QVariant unwrapped(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QDBusVariant>()
               ? value.value<QDBusVariant>().variant()
               : value;
}

std::optional<QString> text(const QVariant& raw) {
    const QVariant value = unwrapped(raw);
    // Only real strings are accepted; a number in a name position is rejected, not converted.
    if (value.metaType() != QMetaType::fromType<QString>()) {
        return std::nullopt;
    }
    QString s = value.toString();
    if (s.size() > FocusReport::kMaxText) {
        return std::nullopt;
    }
    return s;
}

std::optional<qint64> processId(const QVariant& raw) {
    const QVariant value = unwrapped(raw);
    bool ok = false;
    qint64 pid = 0;
    switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
            pid = value.toLongLong(&ok);
            break;
        case QMetaType::ULongLong:
            // The unsigned value is compared before the cast, so huge values are rejected instead
            // of wrapping to negative ids.
            ok = value.toULongLong() <= qulonglong(FocusReport::kMaxPid);
            pid = qint64(value.toULongLong());
            break;
        case QMetaType::Double: {
            const double d = value.toDouble();
            // The number must be finite and whole: 1234.0 gives 1234, while 1234.5 and NaN fail.
            // Negative values pass, for example -1.0 gives -1, which means unknown.
            ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= FocusReport::kMaxPid;
            pid = ok ? qint64(d) : 0;
            break;
        }
        case QMetaType::QString: {
            const QString s = value.toString();
            // Only digits and at most ten characters, so there is no sign and no overflow; "00042"
            // gives 42. A digit that toLongLong cannot read still clears ok.
            ok = !s.isEmpty() && s.size() <= 10 &&
                 std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
            pid = ok ? s.toLongLong(&ok) : 0;
            break;
        }
        default:
            break;
    }
    // Only the upper bound is checked here; ids of 0 or below from the signed types pass as
    // unknown.
    if (!ok || pid > FocusReport::kMaxPid) {
        return std::nullopt;
    }
    return pid;
}

}  // namespace

std::optional<common::FocusedProgram> FocusReport::parse(const QVariantList& arguments,
                                                         QString* why) {
    // why is written without a null check, so callers must pass a valid pointer.
    if (arguments.size() != 4) {
        *why = QStringLiteral("expected window class, instance, application id and process id");
        return std::nullopt;
    }
    const auto windowClass = text(arguments[0]);
    const auto instance = text(arguments[1]);
    const auto appId = text(arguments[2]);
    if (!windowClass || !instance || !appId) {
        *why = QStringLiteral("the names must be strings of at most %1 characters").arg(kMaxText);
        return std::nullopt;
    }
    const auto pid = processId(arguments[3]);
    if (!pid) {
        *why = QStringLiteral("the process id must be a whole number up to %1").arg(kMaxPid);
        return std::nullopt;
    }
    common::FocusedProgram program;
    program.windowClass = *windowClass;
    program.instance = *instance;
    program.appId = *appId;
    identify(program, *pid);
    return program;
}

void FocusReport::identify(common::FocusedProgram& program, qint64 pid) {
    const QString executable = executableOf(pid);
    program.executable = common::ProgramIdentity::ofProcess(pid, program.windowClass);
    // The /proc executable is kept as runtime only when ProgramIdentity names something else;
    // otherwise runtime is empty.
    program.runtime = program.executable != executable ? executable : QString();
}

QString FocusReport::executableOf(qint64 pid) {
    // Unknown ids of 0 or below never touch /proc.
    if (pid <= 0) {
        return {};
    }
    // A process of another user, or one gone already, gives no path.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

}  // namespace tx::service
