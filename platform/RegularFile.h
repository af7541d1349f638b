#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <cerrno>

namespace tx::platform {

// Reads a whole regular file of at most maxSize bytes. Anything else (a
// folder, a FIFO, which is opened without blocking, a device, a larger file)
// is refused. *info, when given, receives the file's status.
class RegularFile {
public:
    enum Result { Ok, Missing, Failed };

    static Result read(const char* path, off_t maxSize, QByteArray* bytes,
                       struct stat* info = nullptr) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return errno == ENOENT || errno == ENOTDIR ? Missing : Failed;
        }
        struct stat st {};
        const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxSize &&
                        readAll(fd, st.st_size, bytes);
        ::close(fd);
        if (info) {
            *info = st;
        }
        return ok ? Ok : Failed;
    }

private:
    static bool readAll(int fd, off_t sizeHint, QByteArray* bytes) {
        // One byte more than the size, so reaching the end needs no growth.
        bytes->resize(qsizetype(sizeHint) + 1);
        qsizetype got = 0;
        for (;;) {
            if (got == bytes->size()) {
                bytes->resize(got + 4096);
            }
            const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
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
};

}  // namespace tx::platform
