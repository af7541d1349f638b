#include "common/SettingsBackups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tx::common {

namespace {

// This format sorts as text in time order, which list and prune rely on when they sort folder
// names by name.
const QString kFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString kReason = QStringLiteral("reason.txt");
const QString kSettings = QStringLiteral("Mouse.ini");
const QString kMacros = QStringLiteral("Macro");

// Replaces target with source's bytes as one write (flushed), so a reader
// never sees half of it.
bool copyWhole(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = in.readAll();
    QSaveFile out(target);
    // QSaveFile writes beside target and renames on commit; a short write fails the copy and
    // leaves target as it was.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

QStringList macroFiles(const QString& folder) {
    // Only files ending in .macro, sorted by name; other files in Macro are neither backed up nor
    // restored.
    return QDir(folder).entryList({QStringLiteral("*.macro")}, QDir::Files, QDir::Name);
}

}  // namespace

const QString& SettingsBackups::mouseSideName() {
    static const QString name = QStringLiteral("Mouse.mouse.ini");
    return name;
}

SettingsBackups::SettingsBackups(QString userFolder) : userFolder_(std::move(userFolder)) {}

QString SettingsBackups::root() const {
    // userFolder_ is joined without a separator, so it must end with '/'.
    return userFolder_ + QStringLiteral("Backups/");
}

QString SettingsBackups::make(const QString& reason) const {
    const QDateTime now = QDateTime::currentDateTime();
    QString name = now.toString(kFormat);
    // A second backup in the same second gets the suffix _2, the next _3.
    for (int n = 2; QFileInfo::exists(root() + name); ++n) {
        name = now.toString(kFormat) + QStringLiteral("_%1").arg(n);
    }
    const QString folder = root() + name + QLatin1Char('/');
    // If the folder cannot be made, whole is false and each later && skips its copy.
    bool whole = QDir().mkpath(folder + kMacros);
    // A missing Mouse.ini is no failure: the backup holds macros only, and restore then leaves
    // Mouse.ini alone.
    if (QFileInfo::exists(userFolder_ + kSettings)) {
        whole = whole && copyWhole(userFolder_ + kSettings, folder + kSettings);
    }
    for (const QString& file : macroFiles(userFolder_ + kMacros)) {
        whole = whole && copyWhole(userFolder_ + kMacros + QLatin1Char('/') + file,
                                   folder + kMacros + QLatin1Char('/') + file);
    }
    QSaveFile why(folder + kReason);
    whole = whole && why.open(QIODevice::WriteOnly) && why.write(reason.toUtf8() + '\n') >= 0 &&
            why.commit();
    if (!whole) {
        QDir(folder).removeRecursively();
        return {};
    }
    // Runs after the new backup is complete, so it counts toward kKept.
    prune();
    return folder;
}

QList<SettingsBackups::Entry> SettingsBackups::list() const {
    QList<Entry> out;
    const QStringList names = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Names sorted ascending are walked in reverse, so entry 0 is the newest.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        // Only the leading kFormat.size() characters are parsed, so a _2 suffix still gives a
        // time.
        const QDateTime made = QDateTime::fromString(it->left(kFormat.size()), kFormat);
        if (!made.isValid()) {
            continue;  // not one of ours
        }
        QFile why(root() + *it + QLatin1Char('/') + kReason);
        QString reason;
        if (why.open(QIODevice::ReadOnly)) {
            reason = QString::fromUtf8(why.read(1024)).trimmed();
        }
        out.append({root() + *it + QLatin1Char('/'), made, reason});
    }
    return out;
}

void SettingsBackups::prune() const {
    const QList<Entry> all = list();
    // Everything past the newest kKept entries is deleted.
    for (qsizetype i = kKept; i < all.size(); ++i) {
        QDir(all[i].folder).removeRecursively();
    }
}

bool SettingsBackups::restore(int n, QString* error) const {
    const QList<Entry> all = list();
    // n is 1-based: 1 is the newest backup.
    if (n < 1 || n > all.size()) {
        if (error) {
            *error = all.isEmpty() ? QStringLiteral("there is no backup")
                                   : QStringLiteral("there are %1 backups; %2 is none of them")
                                         .arg(all.size())
                                         .arg(n);
        }
        return false;
    }
    const QString folder = all[n - 1].folder;
    // Macros are copied before Mouse.ini; a failure stops with earlier files already replaced, and
    // macro files the backup lacks stay in the user folder.
    QDir().mkpath(userFolder_ + kMacros);
    for (const QString& file : macroFiles(folder + kMacros)) {
        if (!copyWhole(folder + kMacros + QLatin1Char('/') + file,
                       userFolder_ + kMacros + QLatin1Char('/') + file)) {
            if (error) {
                *error = QStringLiteral("the macro file %1 could not be written").arg(file);
            }
            return false;
        }
    }
    if (QFileInfo::exists(folder + kSettings) &&
        !copyWhole(folder + kSettings, userFolder_ + kSettings)) {
        if (error) {
            *error = QStringLiteral("Mouse.ini could not be written");
        }
        return false;
    }
    return true;
}

}  // namespace tx::common
