#include "common/ProfileStore.h"

#include "platform/FileCache.h"
#include "platform/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <random>

namespace tx::common {

namespace {

using platform::FileIdentity;

platform::FileCache<IniDocument> cache(16);
std::atomic<bool> cacheEnabled{true};

void remember(const QString& path, const FileIdentity& id, std::shared_ptr<const IniDocument> doc) {
    if (cacheEnabled) {
        cache.store(path, id, std::move(doc));
    }
}

const std::shared_ptr<const IniDocument>& emptyDocument() {
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

using ReadResult = platform::RegularFile::Result;

// Far beyond any settings, macro or skin file: a larger file is not read (and
// so never replaced).
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

// Reads the whole file; *id is its identity when Ok.
ReadResult readFile(const QByteArray& native, QByteArray* bytes, FileIdentity* id) {
    struct stat st {};
    const ReadResult result =
        platform::RegularFile::read(native.constData(), kMaxFileSize, bytes, &st);
    *id = FileIdentity::of(st);
    return result;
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

// Temporary files of target left by a writer that was killed: under the lock
// no other writer has one open, so every one of them is stale.
void removeStaleTemporaries(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash + 1);
    const QByteArray prefix = '.' + target.mid(slash + 1) + '.';
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.startsWith(prefix) && name.size() > prefix.size() &&
            name.size() <= prefix.size() + 8 &&
            std::all_of(name.begin() + prefix.size(), name.end(),
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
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
        if (auto doc = cache.find(path, FileIdentity::of(st))) {
            return doc;
        }
    }
    QByteArray bytes;
    FileIdentity id;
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
    removeStaleTemporaries(target);

    QByteArray old;
    FileIdentity oldId;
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
        remember(path, FileIdentity::of(written), std::move(doc));
    }
    return true;
}

void ProfileStore::setCacheEnabled(bool enabled) {
    cacheEnabled = enabled;
    if (!enabled) {
        cache.clear();
    }
}

}  // namespace tx::common
