/*
 * Reads and writes the user's autostart desktop entry for the service. entryText builds the text,
 * set writes it through a QSaveFile, and isOn reads it back. applyDefault writes an enabled entry
 * only when no entry exists yet. An entry counts as on when it can be opened and has no
 * Hidden=true line.
 */
#include "common/LoginStart.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tx::common {

namespace {

// An Exec argument quoted as the desktop entry format wants it.
QString quoted(const QString& path) {
    QString out = path;
    // The backslash is escaped first, so the escapes added for the other characters are not
    // escaped again. For example, a$b becomes a\$b here, and then a\\$b at the second backslash
    // doubling below.
    for (const char* c : {"\\", "\"", "`", "$"}) {
        out.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
    }
    // A literal '%' is doubled in Exec; '\' is escaped once more in a
    // string value.
    out.replace(QLatin1Char('%'), QLatin1String("%%"));
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool hiddenIn(const QByteArray& text) {
    for (const QByteArray& line : text.split('\n')) {
        // Only a line that reads exactly Hidden=true after trimming counts, so "Hidden = true" or
        // "hidden=true" leaves the entry on.
        if (line.trimmed() == "Hidden=true") {
            return true;
        }
    }
    return false;
}

}  // namespace

QString LoginStart::entryPath() {
    return platform::Folders::configHome() + QStringLiteral("/autostart/tx90r4-service.desktop");
}

bool LoginStart::isOn() {
    QFile file(entryPath());
    // A missing or unreadable entry reads as off.
    return file.open(QIODevice::ReadOnly) && !hiddenIn(file.readAll());
}

QString LoginStart::entryText(bool on, const QString& serviceProgram) {
    QString text =
        QStringLiteral(
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=TX90R4 mouse service\n"
            "Comment=Keeps the TX90R4 mouse and its settings in step and starts its "
            "tray icon\n"
            "Exec=%1\n"
            "Icon=tx90r4\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "X-GNOME-Autostart-enabled=%2\n")
            .arg(quoted(serviceProgram), on ? QStringLiteral("true") : QStringLiteral("false"));
    if (!on) {
        text += QStringLiteral("Hidden=true\n");
    }
    return text;
}

bool LoginStart::set(bool on, const QString& serviceProgram) {
    const QString path = entryPath();
    // Creates the autostart folder when it is absent; if that fails, nothing is written.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(entryText(on, serviceProgram).toUtf8());
    return file.commit();
}

bool LoginStart::applyDefault(const QString& serviceProgram) {
    // Any existing entry, on or off, is the user's earlier choice and is kept. The result of set
    // is ignored because isOn reports what is actually on disk.
    if (!QFileInfo::exists(entryPath())) {
        set(true, serviceProgram);
    }
    return isOn();
}

}  // namespace tx::common
