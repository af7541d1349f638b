/*
 * Reads, sets and conditionally clears the pending-changes stamp in the program's own section of
 * an INI file. mark writes a fresh UUID through a ProfileFile, so it joins the caller's group when
 * one is open. clearIfUnchanged compares and resets inside one ProfileStore::commit, so the check
 * and the write see the same contents.
 */
#include "common/PendingChanges.h"

#include "common/IniDocument.h"
#include "common/ProfileFile.h"
#include "common/ProfileStore.h"
#include "common/SettingsKeys.h"

#include <QUuid>

namespace tx::common {

namespace {

// The value a cleared marker holds; stamp() reports it as an empty string, and clearIfUnchanged()
// writes it.
const QString kNone = QStringLiteral("0");

}  // namespace

const QString& PendingChanges::section() {
    return ownSection();
}

const QString& PendingChanges::key() {
    static const QString name = QStringLiteral("Pending");
    return name;
}

void PendingChanges::mark(ProfileFile& file) {
    // Unique across processes and restarts: two writers never store the
    // same stamp, so an upload cannot clear a change it did not carry.
    file.WriteString(section(), key(), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QString PendingChanges::stamp(const ProfileFile& file) {
    const QString value = file.GetString(section(), key());
    return value == kNone ? QString() : value;
}

QString PendingChanges::stamp(const QString& path) {
    return stamp(ProfileFile(path));
}

bool PendingChanges::clearIfUnchanged(const QString& path, const QString& expected) {
    // An empty expected stamp means nothing was pending when the caller read the file, so there is
    // nothing to clear.
    if (expected.isEmpty()) {
        return true;
    }
    bool cleared = false;
    const bool written = ProfileStore::commit(path, [&](IniDocument& doc) {
        const QString* now = doc.value(section(), key());
        if (now && *now == expected) {
            doc.set(section(), key(), kNone);
            cleared = true;
        }
    });
    return written && cleared;
}

}  // namespace tx::common
