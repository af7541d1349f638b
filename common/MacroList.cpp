/*
 * Keeps the macro name list of twenty keys in the settings file. Whole-list reads go through
 * readAll, which takes every key inside one beginGroup/endGroup pair. add and rename read and
 * change the list inside one ProfileStore::commit callback. remove reads with readAll and then
 * writes in a second group. nameAt and setName touch a single key.
 */
#include "common/MacroList.h"

#include "common/MacroFile.h"
#include "common/ProfileFile.h"
#include "common/ProfileStore.h"

namespace tx::common {

namespace {

const QString kSection = QStringLiteral("MACRO_LIST");

// All twenty keys from one snapshot of the file.
QStringList readAll(ProfileFile& file) {
    QStringList keys;
    file.beginGroup();
    for (int i = 0; i < MacroList::kMaxMacros; ++i) {
        // One entry per key number is appended, so a position in the result equals the key number.
        keys += file.GetString(kSection, QString::number(i));
    }
    file.endGroup();
    return keys;
}

}  // namespace

MacroList::MacroList(QString settingsPath) : path_(std::move(settingsPath)) {}

int MacroList::find(const QString& name) const {
    ProfileFile file(path_);
    // indexOf gives -1 when no key holds the name.
    return int(readAll(file).indexOf(name));
}

bool MacroList::add(const QString& name) {
    if (MacroFile::checkName(name) != MacroFile::NameCheck::Ok) {
        return false;
    }
    bool written = false;
    // written records whether the callback found a free key. The commit's own result cannot tell a
    // full list apart from a saved one.
    const bool committed = ProfileStore::commit(path_, [&](IniDocument& doc) {
        for (int i = 0; i < kMaxMacros && !written; ++i) {
            const QString key = QString::number(i);
            // A key that is missing or empty counts as free. For example, with keys 0 and 1 taken
            // and 2 empty, the name goes under "2" and the loop stops.
            if (const QString* value = doc.value(kSection, key); !value || value->isEmpty()) {
                doc.set(kSection, key, name);
                written = true;
            }
        }
    });
    return committed && written;
}

bool MacroList::rename(const QString& from, const QString& to) {
    // An empty `from` is refused, so rename cannot fill free keys.
    if (from.isEmpty() || MacroFile::checkName(to) != MacroFile::NameCheck::Ok) {
        return false;
    }
    bool found = false;
    const bool committed = ProfileStore::commit(path_, [&](IniDocument& doc) {
        for (int i = 0; i < kMaxMacros; ++i) {
            const QString key = QString::number(i);
            // Every matching key is changed, not just the first.
            if (const QString* value = doc.value(kSection, key); value && *value == from) {
                doc.set(kSection, key, to);
                found = true;
            }
        }
    });
    return committed && found;
}

bool MacroList::remove(const QString& name) {
    ProfileFile file(path_);
    const QStringList keys = readAll(file);
    file.beginGroup();
    for (int i = 0; i < kMaxMacros; ++i) {
        if (keys[i] == name) {
            // An emptied key counts as free for add and is dropped by names().
            file.WriteString(kSection, QString::number(i), QString());
        }
    }
    return file.endGroup();
}

QStringList MacroList::names() const {
    ProfileFile file(path_);
    QStringList names = readAll(file);
    // Free keys are dropped here, so positions in this result are no longer key numbers; use
    // nameAt for a number.
    names.removeAll(QString());
    return names;
}

QString MacroList::nameAt(int number) const {
    if (number < 0 || number >= kMaxMacros) {
        return {};
    }
    return ProfileFile(path_).GetString(kSection, QString::number(number));
}

bool MacroList::setName(int number, const QString& name) {
    // An empty name skips the name check, because it only frees the key.
    if (number < 0 || number >= kMaxMacros ||
        (!name.isEmpty() && MacroFile::checkName(name) != MacroFile::NameCheck::Ok)) {
        return false;
    }
    return ProfileFile(path_).WriteString(kSection, QString::number(number), name);
}

}  // namespace tx::common
