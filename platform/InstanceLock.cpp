/*
 * Takes the single-instance lock. tryLock finds the runtime folder through Folders, opens the lock
 * file without following links and takes a non-blocking exclusive flock. The descriptor stays in
 * fd_ until unlock or destruction releases it.
 */
#include "platform/InstanceLock.h"

#include "platform/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace tx::platform {

InstanceLock::InstanceLock(const QString& title) : title_(title) {}

InstanceLock::~InstanceLock() {
    unlock();
}

bool InstanceLock::tryLock() {
    // A second tryLock while the lock is held succeeds without opening the file again.
    if (fd_ >= 0) {
        return true;
    }
    // Cleared first so that heldElsewhere() describes only this attempt.
    heldElsewhere_ = false;
    const QString folder = Folders::runtime(&error_);
    if (folder.isEmpty()) {
        return false;
    }
    path_ = folder + title_ + QStringLiteral("_Mutex");
    const QByteArray native = QFile::encodeName(path_);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = QStringLiteral("cannot open %1: %2")
                     .arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        // Only EWOULDBLOCK means another process holds the lock; any other errno is reported as a
        // lock failure.
        heldElsewhere_ = cause == EWOULDBLOCK;
        error_ = heldElsewhere_ ? QStringLiteral("%1 is held by another instance").arg(path_)
                                : QStringLiteral("cannot lock %1: %2")
                                      .arg(path_, QString::fromLocal8Bit(std::strerror(cause)));
        ::close(fd);
        return false;
    }
    // fd_ is set only once the lock is held, so isLocked() never reports an unlocked descriptor.
    fd_ = fd;
    return true;
}

void InstanceLock::unlock() {
    if (fd_ >= 0) {
        // The file stays: removing it would race with a starting instance.
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace tx::platform
