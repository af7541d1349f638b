#include "common/UserSettingsFile.h"

#include "common/FolderLock.h"
#include "common/ProfileFile.h"

#include <QFile>
#include <QFileInfo>

namespace tx::common {

namespace {

// Any key at all: also a file holding only the macro list ("MACRO_LIST") is
// the user's and kept; a damaged file (zero-length, NUL-filled) has none.
bool holdsSettings(const ProfileFile& file) {
    for (const QString& section : file.sectionNames()) {
        if (!file.keyNames(section).isEmpty()) {
            return true;
        }
    }
    return false;
}

// The defaults copied in under a temporary name and renamed into place, so
// no reader ever sees half a file.
bool placeDefaults(const QString& path, const QString& defaultsPath) {
    const QString temp = path + QStringLiteral(".defaults-tmp");
    QFile::remove(temp);
    if (!QFile::copy(defaultsPath, temp)) {
        return false;
    }
    QFile(temp).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                               QFile::ReadOther);
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

}  // namespace

UserSettingsFile::State UserSettingsFile::inspect(const QString& path, QString* reason) {
    const ProfileFile file(path);
    switch (file.access(reason)) {
        case ProfileFile::Access::Missing:
            return State::Missing;
        case ProfileFile::Access::Unreadable:
            return State::Unreadable;
        case ProfileFile::Access::Readable:
            break;
    }
    return holdsSettings(file) ? State::Settings : State::NoSettings;
}

UserSettingsFile::State UserSettingsFile::prepare(const QString& path, const QString& defaultsPath,
                                                  QString* note) {
    QString reason;
    State state = inspect(path, &reason);
    QString text;
    if (state == State::Missing || state == State::NoSettings) {
        // The settings writers' lock, so a writer never sees the file between
        // the two renames below.
        FolderLock lock(QFile::encodeName(path));
        state = inspect(path, &reason);  // another program may have been first
        if (state == State::NoSettings) {
            const QString kept = damagedPath(path);
            QFile::remove(kept);
            const bool moved = QFile::rename(path, kept);
            text = moved && placeDefaults(path, defaultsPath)
                       ? QStringLiteral(
                             "%1 held no settings: replaced by the defaults, the "
                             "damaged file kept as %2")
                             .arg(path, kept)
                       : QStringLiteral(
                             "%1 holds no settings and could not be replaced by the "
                             "defaults")
                             .arg(path);
        } else if (state == State::Missing && !placeDefaults(path, defaultsPath)) {
            text = QStringLiteral("%1 is missing and the defaults %2 could not be copied")
                       .arg(path, defaultsPath);
        }
    }
    if (state == State::Unreadable) {
        text = QStringLiteral(
                   "%1 cannot be read (%2): it is left as it is and no change is "
                   "saved until it can be read")
                   .arg(path, reason);
    }
    if (note) {
        *note = text;
    }
    return state;
}

}  // namespace tx::common
