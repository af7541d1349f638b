#include "platform/SocketIo.h"

#include "platform/Log.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace tx::platform {

namespace {

// A descriptor held back for the open-file limit: given up for a moment to
// accept one pending connection and close it at once, so a listener that
// cannot take more peers stops being readable instead of waking its event
// loop again and again.
std::mutex spareMutex;
int spareFd = -1;
std::atomic<bool> exhaustionLogged{false};  // once per process: a peer could make it flap

void holdSpare() {  // with spareMutex held
    if (spareFd < 0) {
        spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
}

// At the open-file limit: closes one pending connection. False when there
// was none, or no spare descriptor to take it with.
bool refusePending(int listenFd, const QString& where) {
    if (!exhaustionLogged.exchange(true)) {
        qCWarning(lcPlatform).noquote() << "out of file descriptors: closing new connections at"
                                        << where << "while none are free";
    }
    std::lock_guard lock(spareMutex);
    if (spareFd < 0) {
        return false;
    }
    ::close(spareFd);
    spareFd = -1;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
    }
    holdSpare();
    return fd >= 0;
}

}  // namespace

bool SocketIo::writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n > 0) {
            bytes += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

SocketIo::ReadResult SocketIo::readAll(int fd, void* data, size_t size,
                                       std::chrono::steady_clock::time_point deadline) {
    // Wait first, then read: an answer is never there yet when we ask, so
    // this takes one system call less per round trip than reading first.
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready =
            ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 1 << 30)));
        if (ready < 0 && errno != EINTR) {
            return ReadResult::Closed;
        }
        if (ready == 0) {
            return ReadResult::TimedOut;
        }
        const ssize_t n = ::recv(fd, bytes, size, MSG_DONTWAIT);
        if (n > 0) {
            bytes += n;
            size -= static_cast<size_t>(n);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return ReadResult::Closed;
        }
    }
    return ReadResult::Ok;
}

long SocketIo::receiveWithin(int fd, void* data, size_t size, std::chrono::microseconds spin) {
    const auto deadline = std::chrono::steady_clock::now() + spin;
    for (;;) {
        const ssize_t n = ::recv(fd, data, size, MSG_DONTWAIT);
        if (n > 0) {
            return n;
        }
        if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return 0;
        }
        ::sched_yield();
    }
}

int SocketIo::connectTo(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    if (native.isEmpty() || static_cast<size_t>(native.size()) >= sizeof(address.sun_path)) {
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 || peerUid(fd) != static_cast<long>(::geteuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int SocketIo::listenAt(const QString& path, QString* error, bool* inUse) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    if (inUse) {
        *inUse = false;
    }
    if (native.isEmpty() || static_cast<size_t>(native.size()) >= sizeof(address.sun_path)) {
        *error = QStringLiteral("socket path too long: %1").arg(path);
        return -1;
    }
    // A live listener keeps its place; a stale socket file is replaced.
    if (const int probe = connectTo(path); probe >= 0) {
        ::close(probe);
        if (inUse) {
            *inUse = true;
        }
        *error = QStringLiteral("%1 is already served by a running program").arg(path);
        return -1;
    }
    ::unlink(native.constData());
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    {
        std::lock_guard lock(spareMutex);
        holdSpare();
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    // After listen(): the change of mode also tells a peer that watches the
    // folder that it can connect now.
    ::chmod(native.constData(), 0600);
    return fd;
}

int SocketIo::acceptSameUser(int listenFd, const QString& where) {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR ||
                ((errno == EMFILE || errno == ENFILE) && refusePending(listenFd, where))) {
                continue;
            }
            return -1;
        }
        const long uid = peerUid(fd);
        if (uid == static_cast<long>(::geteuid())) {
            return fd;
        }
        qCInfo(lcPlatform).noquote() << "refused a peer of uid" << uid << "at" << where;
        ::close(fd);
    }
}

long SocketIo::peerUid(int fd) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return -1;
    }
    return static_cast<long>(credentials.uid);
}

bool SocketIo::peerGone(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) {
        return false;
    }
    // Hang-up, error, or readable on a connection where the peer never
    // writes unasked (end of file or a stray late answer): unusable.
    return p.revents != 0;
}

}  // namespace tx::platform
