#include "common/ProfileStore.h"

#include "common/FolderLock.h"

#include "platform/DeadlineClock.h"
#include "platform/FileCache.h"
#include "platform/Log.h"
#include "platform/RegularFile.h"
#include "platform/SettledFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace tx::common {

namespace {

using platform::FileIdentity;

platform::FileCache<IniDocument> cache(16);
std::atomic<bool> cacheEnabled{true};
std::atomic<platform::DeadlineClock*> clockSeam{nullptr};
std::atomic<ProfileStore::IdentityOf> identitySeam{nullptr};

platform::DeadlineClock& clock() {
    platform::DeadlineClock* seam = clockSeam;
    return seam ? *seam : platform::DeadlineClock::steady();
}

FileIdentity identityOf(const struct stat& st) {
    const ProfileStore::IdentityOf seam = identitySeam;
    return seam ? seam(st) : FileIdentity::of(st);
}

void remember(const QString& path, const FileIdentity& id, std::shared_ptr<const IniDocument> doc,
              const QByteArray& bytes) {
    if (cacheEnabled) {
        cache.store(path, id, std::move(doc), bytes);
    }
}

using ReadResult = platform::SettledFile::Result;

constexpr off_t kMaxFileSize = ProfileStore::kMaxFileSize;

// The parsed copy of path when the file (of status st) is still that
// version: a copy of a version that may share its identity with a later one
// is checked against the file's bytes.
std::shared_ptr<const IniDocument> cached(const QString& path, const QByteArray& native,
                                          const struct stat& st) {
    return cache.find(path, identityOf(st), [&](const QByteArray& kept) {
        QByteArray now;
        return platform::RegularFile::read(native.constData(), kMaxFileSize, &now) ==
                   platform::RegularFile::Ok &&
               now == kept;
    });
}

const std::shared_ptr<const IniDocument>& emptyDocument() {
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

// Reads the whole file once no one writes it; *id is its identity when Ok.
ReadResult readFile(const QByteArray& native, QByteArray* bytes, FileIdentity* id) {
    struct stat st {};
    const ReadResult result =
        platform::SettledFile::read(native.constData(), kMaxFileSize, bytes, &st, clock());
    *id = identityOf(st);
    return result;
}

// Logs once per path that it was still being written when read.
void logUnsettled(const QString& path) {
    static std::mutex mutex;
    static QSet<QString> logged;
    {
        std::lock_guard lock(mutex);
        if (logged.contains(path)) {
            return;
        }
        logged.insert(path);
    }
    qCWarning(lcPlatform).noquote()
        << path << "kept changing for a second while read: another program is writing it";
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// The one temporary name of target: "<folder>/.<name>.tx90r4-tmp". Writers
// hold the folder lock, so one name is enough, and a file of that name can
// only be one that a killed writer left behind.
QByteArray temporaryOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + ".tx90r4-tmp";
}

// Creates the temporary exclusively, replacing a stale one; -1 on failure.
int createTemporary(const QByteArray& temp, mode_t mode) {
    ::unlink(temp.constData());
    return ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// Logs a refused link once per path, not on every write.
void logRefusedLink(const QByteArray& link, const char* real) {
    static std::mutex mutex;
    static QSet<QByteArray> logged;
    std::lock_guard lock(mutex);
    if (!logged.contains(link)) {
        logged.insert(link);
        qCWarning(lcPlatform).noquote()
            << "not writing" << QFile::decodeName(link) << "- it is a link to"
            << (real ? QFile::decodeName(real) : QStringLiteral("nothing"))
            << "which is not a regular file of this user";
    }
}

// Logs once per path and size why a file is read as empty.
void logUnreadable(const QString& path, off_t size) {
    static std::mutex mutex;
    static QSet<QString> logged;
    const QString key = path + u'\n' + QString::number(qint64(size));
    {
        std::lock_guard lock(mutex);
        if (logged.contains(key)) {
            return;
        }
        logged.insert(key);
    }
    QString reason;
    ProfileStore::check(path, &reason);
    qCWarning(lcPlatform).noquote() << "not reading" << path << "-" << reason;
}

// A symbolic link is followed (configuration files are often kept in a
// linked folder), so the file it names is replaced, not the link; but only
// a regular file of our own user. Empty when the link leads anywhere else.
QByteArray resolvedTarget(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return native;
    }
    char* real = ::realpath(native.constData(), nullptr);
    struct stat target {};
    const bool ours = real && ::stat(real, &target) == 0 && S_ISREG(target.st_mode) &&
                      target.st_uid == ::geteuid();
    const QByteArray resolved = ours ? QByteArray(real) : QByteArray();
    if (!ours) {
        logRefusedLink(native, real);
    }
    ::free(real);
    return resolved;
}

}  // namespace

std::shared_ptr<const IniDocument> ProfileStore::read(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        return emptyDocument();
    }
    if (cacheEnabled) {
        if (auto doc = cached(path, native, st)) {
            return doc;
        }
    }
    QByteArray bytes;
    FileIdentity id;
    const ReadResult result = readFile(native, &bytes, &id);
    if (result == ReadResult::Missing || result == ReadResult::Failed) {
        if (result == ReadResult::Failed) {
            logUnreadable(path, st.st_size);
        }
        return emptyDocument();
    }
    auto doc = std::make_shared<const IniDocument>(IniDocument::parse(bytes));
    if (result == ReadResult::Ok) {
        remember(path, id, doc, bytes);
    } else {
        logUnsettled(path);  // taken as it last read, never kept
    }
    return doc;
}

ProfileStore::Access ProfileStore::check(const QString& path, QString* reason) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    QString why;
    Access access = Access::Unreadable;
    if (::stat(native.constData(), &st) != 0) {
        access = errno == ENOENT || errno == ENOTDIR ? Access::Missing : Access::Unreadable;
        why = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        why = QStringLiteral("it is not a regular file");
    } else if (st.st_size > kMaxFileSize) {
        why = QStringLiteral("it is %1 bytes, larger than any settings file can be (%2 bytes)")
                  .arg(qint64(st.st_size))
                  .arg(qint64(kMaxFileSize));
    } else {
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            access = Access::Readable;
        } else {
            why = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (reason) {
        *reason = why;
    }
    return access;
}

bool ProfileStore::commit(const QString& path, const std::function<void(IniDocument&)>& change) {
    const QByteArray target = resolvedTarget(path);
    if (target.isEmpty()) {
        return false;
    }
    FolderLock lock(target);

    // The file as it is now, under the lock: the parsed copy kept from the
    // last read or write when the file is still that one (most saves follow
    // one of this program's own), else read and parsed afresh.
    struct stat st {};
    std::shared_ptr<IniDocument> doc;
    QByteArray old;
    ReadResult state = ReadResult::Missing;
    if (::stat(target.constData(), &st) == 0 && cacheEnabled && S_ISREG(st.st_mode) &&
        target == QFile::encodeName(path)) {
        if (auto kept = cached(path, target, st)) {
            doc = std::make_shared<IniDocument>(*kept);
            state = ReadResult::Ok;
        }
    }
    const bool fromCache = doc != nullptr;
    if (!fromCache) {
        FileIdentity oldId;
        state = readFile(target, &old, &oldId);
        if (state == ReadResult::Failed) {
            return false;  // never replace a file we could not read: its keys would be lost
        }
        if (state == ReadResult::Unsettled) {
            logUnsettled(path);
            return false;  // nor one an editor is still writing: it would be cut short
        }
        doc = std::make_shared<IniDocument>(IniDocument::parse(old));
    }
    const int revision = doc->revision();
    change(*doc);
    if (state == ReadResult::Ok && doc->revision() == revision) {
        return true;  // nothing changed: the file stays as it is
    }
    const QByteArray bytes = doc->serialize();
    if (state == ReadResult::Ok && !fromCache && bytes == old) {
        return true;
    }

    const bool exists = state == ReadResult::Ok && ::stat(target.constData(), &st) == 0;
    const QByteArray temp = temporaryOf(target);
    const int fd = createTemporary(temp, exists ? (st.st_mode & 07777) : 0666);
    if (fd < 0) {
        return false;
    }
    platform::SettledFile::seal(fd, bytes);
    bool ok = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    if (ok && exists) {
        ok = ::fchmod(fd, st.st_mode & 07777) == 0 || errno == EPERM;
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    struct stat written {};
    if (::stat(target.constData(), &written) == 0 && target == QFile::encodeName(path)) {
        remember(path, identityOf(written), std::move(doc), bytes);
    }
    return true;
}

bool ProfileStore::replace(const QString& path, const QByteArray& bytes, mode_t mode) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = temporaryOf(target);
    const int fd = createTemporary(temp, mode);
    if (fd < 0) {
        return false;
    }
    platform::SettledFile::seal(fd, bytes);
    bool ok =
        writeAll(fd, bytes) && ::fdatasync(fd) == 0 && (::fchmod(fd, mode) == 0 || errno == EPERM);
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

void ProfileStore::setClock(platform::DeadlineClock* clock) {
    clockSeam = clock;
}

void ProfileStore::setIdentityOf(IdentityOf identityOf) {
    identitySeam = identityOf;
    cache.clear();
}

void ProfileStore::setCacheEnabled(bool enabled) {
    cacheEnabled = enabled;
    if (!enabled) {
        cache.clear();
    }
}

}  // namespace tx::common
