#include "common/UserSettingsFile.h"

#include "common/FolderLock.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/ProfileStore.h"
#include "common/SettingsKeys.h"

#include "platform/Log.h"
#include "platform/RegularFile.h"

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

QByteArray contentsOf(const QString& path, bool* ok) {
    QByteArray bytes;
    *ok =
        platform::RegularFile::read(QFile::encodeName(path).constData(), ProfileStore::kMaxFileSize,
                                    &bytes) == platform::RegularFile::Ok;
    return bytes;
}

// The defaults written in as one flushed replacement, so no reader ever sees
// half a file, nor does a crash leave an empty one.
bool placeDefaults(const QString& path, const QString& defaultsPath) {
    bool ok = false;
    const QByteArray bytes = contentsOf(defaultsPath, &ok);
    return ok && ProfileStore::replace(path, bytes, 0644);
}

}  // namespace

bool UserSettingsFile::lostSections(const ProfileFile& file) {
    // A whole record's file: every save writes "Setting", then "GROUP" with
    // its button records, then "GROUP1" .. "GROUP4"; a file cut short keeps
    // the first and lacks the last. A sparse file (a few keys, a profile's
    // links) is not one.
    const bool whole =
        !file.keyNames(QStringLiteral("Setting")).isEmpty() &&
        file.keyNames(MouseSettings::groupSection(0)).contains(buttonKey(0), Qt::CaseInsensitive);
    if (!whole) {
        return false;
    }
    for (int p = 1; p < MouseSettings::kProfiles; ++p) {
        if (file.keyNames(MouseSettings::groupSection(p)).isEmpty()) {
            return true;
        }
    }
    return false;
}

bool UserSettingsFile::keepDamaged(const QString& path) {
    bool ok = false;
    const QByteArray bytes = contentsOf(path, &ok);
    if (!ok) {
        return false;
    }
    const QString kept = damagedPath(path);
    FolderLock lock(QFile::encodeName(kept));
    bool keptOk = false;
    if (contentsOf(kept, &keptOk) == bytes && keptOk) {
        return true;  // kept and said already
    }
    if (!ProfileStore::replace(kept, bytes, 0600)) {
        return false;
    }
    qCWarning(lcPlatform).noquote()
        << path << "lacks whole sections (cut short): not completed, a copy kept as" << kept;
    return true;
}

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
