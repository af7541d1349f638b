#include "common/ProfileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <random>

namespace tx::common {

namespace {

// What identifies one version of a file: a rewrite by rename changes the
// inode, an edit in place changes size or times.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

Identity identityOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

struct CacheEntry {
    QString path;
    Identity identity;
    std::shared_ptr<const IniDocument> document;
};

constexpr size_t kCacheSize = 16;
std::mutex cacheMutex;
std::list<CacheEntry> cache;  // most recently used first
std::atomic<bool> cacheEnabled{true};

std::shared_ptr<const IniDocument> cached(const QString& path, const Identity& id) {
    std::lock_guard lock(cacheMutex);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path == path) {
            if (!(it->identity == id)) {
                cache.erase(it);
                return nullptr;
            }
            cache.splice(cache.begin(), cache, it);
            return it->document;
        }
    }
    return nullptr;
}

void remember(const QString& path, const Identity& id, std::shared_ptr<const IniDocument> doc) {
    if (!cacheEnabled) {
        return;
    }
    std::lock_guard lock(cacheMutex);
    cache.remove_if([&](const CacheEntry& e) { return e.path == path; });
    cache.push_front({path, id, std::move(doc)});
    if (cache.size() > kCacheSize) {
        cache.pop_back();
    }
}

const std::shared_ptr<const IniDocument>& emptyDocument() {
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

// Reads an open file completely.
bool readAll(int fd, off_t sizeHint, QByteArray* bytes) {
    bytes->resize(sizeHint > 0 ? qsizetype(sizeHint) : 0);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes->size()) {
            bytes->resize(got + 4096);
        }
        const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    bytes->resize(got);
    return true;
}

enum class ReadResult { Ok, Missing, Failed };

// Opens and parses the file; *id is its identity when Ok.
ReadResult readFile(const QByteArray& native, QByteArray* bytes, Identity* id) {
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, st.st_size, bytes);
    ::close(fd);
    *id = identityOf(st);
    return ok ? ReadResult::Ok : ReadResult::Failed;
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

// Creates "<folder>/.<name>.<random>" exclusively; -1 on failure.
int createTemporary(const QByteArray& target, mode_t mode, QByteArray* tempPath) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        *tempPath = folder + '.' + name + '.' + QByteArray::number(random() & 0xFFFFFFFF, 16);
        const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// A symbolic link is followed, so the file it names is replaced, not the link.
QByteArray resolvedTarget(const QString& path) {
    QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(native.constData(), nullptr)) {
            native = real;
            ::free(real);
        }
    }
    return native;
}

// An exclusive lock on the file's folder: the file itself is replaced on
// every write, so it cannot carry the lock.
class FolderLock {
public:
    explicit FolderLock(const QByteArray& target) {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash + 1);
        fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

std::shared_ptr<const IniDocument> ProfileStore::read(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        return emptyDocument();
    }
    if (cacheEnabled) {
        if (auto doc = cached(path, identityOf(st))) {
            return doc;
        }
    }
    QByteArray bytes;
    Identity id;
    if (readFile(native, &bytes, &id) != ReadResult::Ok) {
        return emptyDocument();
    }
    auto doc = std::make_shared<const IniDocument>(IniDocument::parse(bytes));
    remember(path, id, doc);
    return doc;
}

bool ProfileStore::commit(const QString& path, const std::function<void(IniDocument&)>& change) {
    const QByteArray target = resolvedTarget(path);
    FolderLock lock(target);

    QByteArray old;
    Identity oldId;
    const ReadResult state = readFile(target, &old, &oldId);
    if (state == ReadResult::Failed) {
        return false;  // never replace a file we could not read: its keys would be lost
    }
    auto doc = std::make_shared<IniDocument>(IniDocument::parse(old));
    change(*doc);
    const QByteArray bytes = doc->serialize();
    if (state == ReadResult::Ok && bytes == old) {
        return true;
    }

    struct stat st {};
    const bool exists = state == ReadResult::Ok && ::stat(target.constData(), &st) == 0;
    QByteArray temp;
    const int fd = createTemporary(target, exists ? (st.st_mode & 07777) : 0666, &temp);
    if (fd < 0) {
        return false;
    }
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
        remember(path, identityOf(written), std::move(doc));
    }
    return true;
}

void ProfileStore::setCacheEnabled(bool enabled) {
    cacheEnabled = enabled;
    if (!enabled) {
        std::lock_guard lock(cacheMutex);
        cache.clear();
    }
}

}  // namespace tx::common
