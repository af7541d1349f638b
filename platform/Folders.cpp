/*
 * Finds the suite's folders: the executable's folder, and the XDG config, cache and state homes,
 * which fall back to folders under the home folder. It also makes a private runtime folder. Homes
 * come back without a trailing slash, and the suite folders built on them end with one. The
 * runtime folder is created when needed and checked to be a directory owned by the effective user
 * and not writable by group or others. On any failure it returns an empty string, and error, when
 * given, says why.
 */
#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tx::platform {

namespace {

QString withSlash(QString path) {
    if (!path.endsWith('/')) {
        path += '/';
    }
    return path;
}

// An empty variable counts as unset, just like an absent one.
QString env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? QString::fromLocal8Bit(value) : QString();
}

bool ensurePrivateDir(const QString& path, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    // An existing path (EEXIST) is accepted here and examined below. Mode 0700 makes a newly
    // created folder private from the start.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error) {
            *error = QStringLiteral("cannot create runtime folder %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        return false;
    }
    struct stat st {};
    // lstat rather than stat: a symbolic link at the path is not followed, so it fails the
    // directory test.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) {
            *error = QStringLiteral("runtime folder %1 is not a directory").arg(path);
        }
        return false;
    }
    // The folder must belong to the effective user.
    if (st.st_uid != ::geteuid()) {
        if (error) {
            *error = QStringLiteral("runtime folder %1 is owned by another user (uid %2)")
                         .arg(path)
                         .arg(st.st_uid);
        }
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        if (error) {
            *error = QStringLiteral("runtime folder %1 is writable by others (mode %2)")
                         .arg(path)
                         .arg(st.st_mode & 07777, 4, 8, QChar('0'));
        }
        return false;
    }
    return true;
}

}  // namespace

QString Folders::program() {
    // /proc/self/exe rather than argv[0]: correct however the program was
    // started. The executable does not move while it runs: resolve it once.
    static const QString folder = [] {
        // canonicalFilePath is empty when /proc cannot be read. The fallback is Qt's application
        // folder, which relies on the application object existing.
        const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return withSlash(target.isEmpty() ? QCoreApplication::applicationDirPath()
                                          : QFileInfo(target).absolutePath());
    }();
    return folder;
}

QString Folders::configHome() {
    QString home = env("XDG_CONFIG_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + QStringLiteral("/.config");
    }
    // Trailing slashes are trimmed but a lone "/" is kept, so "/home/u/.config//" becomes
    // "/home/u/.config".
    while (home.size() > 1 && home.endsWith('/')) {
        home.chop(1);
    }
    return home;
}

QString Folders::user() {
    return configHome() + QStringLiteral("/TX90R4/GamingMouse/");
}

QString Folders::cacheHome() {
    QString home = env("XDG_CACHE_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + QStringLiteral("/.cache");
    }
    while (home.size() > 1 && home.endsWith('/')) {
        home.chop(1);
    }
    return home;
}

QString Folders::stateHome() {
    QString home = env("XDG_STATE_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + QStringLiteral("/.local/state");
    }
    while (home.size() > 1 && home.endsWith('/')) {
        home.chop(1);
    }
    return home;
}

QString Folders::state() {
    return stateHome() + QStringLiteral("/tx90r4/");
}

QString Folders::runtime(QString* error) {
    const QString base = env("XDG_RUNTIME_DIR");
    QString path;
    if (base.isEmpty()) {
        // Not a fixed name in /tmp, which any local user could create first
        // and so keep the suite from starting: a folder in the user's own
        // cache folder, which only the user can create.
        const QString cache = cacheHome();
        ::mkdir(QFile::encodeName(cache).constData(), 0700);
        path = cache + QStringLiteral("/tx90r4-runtime");
    } else {
        // With XDG_RUNTIME_DIR set, the runtime folder is tx90r4 inside it.
        path = withSlash(base) + QStringLiteral("tx90r4");
    }
    if (!ensurePrivateDir(path, error)) {
        return {};
    }
    // Returned with a trailing slash so callers can append file names directly.
    return withSlash(path);
}

}  // namespace tx::platform
