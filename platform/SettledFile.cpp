/*
 * Reads a file only once it is whole. read loops over RegularFile reads and accepts one when a
 * fresh stat matches the status taken while reading and the file is either not recent or sealed.
 * Otherwise it waits kQuiet on the clock and checks again.
 */
#include "platform/SettledFile.h"

#include "platform/FileIdentity.h"
#include "platform/RegularFile.h"

#include <sys/xattr.h>
#include <cstdint>

namespace tx::platform {

namespace {

constexpr char kSealName[] = "user.tx90r4.whole";

QByteArray sealOf(const QByteArray& bytes) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : bytes) {
        hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    }
    // The seal is "<size>:<hex hash>", so a file cut to another length fails on its size alone.
    return QByteArray::number(bytes.size()) + ':' + QByteArray::number(hash, 16);
}

}  // namespace

void SettledFile::seal(int fd, const QByteArray& bytes) {
    const QByteArray value = sealOf(bytes);
    ::fsetxattr(fd, kSealName, value.constData(), size_t(value.size()), 0);
}

bool SettledFile::isSealed(const char* path, const QByteArray& bytes) {
    char value[64];
    // A value longer than 64 bytes makes getxattr fail, so n is not positive and the file counts
    // as unsealed.
    const ssize_t n = ::getxattr(path, kSealName, value, sizeof value);
    return n > 0 && QByteArray(value, qsizetype(n)) == sealOf(bytes);
}

SettledFile::Result SettledFile::read(const char* path, off_t maxSize, QByteArray* bytes,
                                      struct stat* info, DeadlineClock& clock) {
    struct stat read {};
    for (int attempt = 1;; ++attempt) {
        const RegularFile::Result result = RegularFile::read(path, maxSize, bytes, &read);
        if (info) {
            *info = read;
        }
        if (result != RegularFile::Ok) {
            return result == RegularFile::Missing ? Missing : Failed;
        }
        const FileIdentity identity = FileIdentity::of(read);
        struct stat now {};
        // The read counts only if a fresh stat by path gives the same identity as the status taken
        // while reading.
        bool unchanged = ::stat(path, &now) == 0 && FileIdentity::of(now) == identity;
        if (unchanged &&
            (!identity.isRecent(FileIdentity::wallClock(), kQuiet) || isSealed(path, *bytes))) {
            return Ok;
        }
        // When the last attempt is used up, *bytes keeps the last read and the caller gets
        // Unsettled.
        if (attempt == kAttempts) {
            return Unsettled;
        }
        // A file that changed falls through to another read after this wait.
        clock.sleepUntil(clock.now() + kQuiet);
        // Unchanged across the read and the quiet span after it: whole.
        unchanged = unchanged && ::stat(path, &now) == 0 && FileIdentity::of(now) == identity;
        if (unchanged) {
            return Ok;
        }
    }
}

}  // namespace tx::platform
