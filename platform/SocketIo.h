#pragma once

#include <QString>
#include <chrono>
#include <cstddef>

namespace tx::platform {

// Small POSIX helpers for the local message sockets: whole writes and reads
// with a deadline, connecting, listening and same-user accepting.
class SocketIo {
public:
    // Writes all bytes; false on any error (the peer went away).
    static bool writeAll(int fd, const void* data, size_t size);
    enum class ReadResult { Ok, Closed, TimedOut };
    // Reads exactly size bytes, waiting at most until the deadline.
    static ReadResult readAll(int fd, void* data, size_t size,
                              std::chrono::steady_clock::time_point deadline);
    // Reads up to size bytes that arrive within the spin, without sleeping:
    // the bytes read, 0 when none came in time, -1 when the peer is gone. The
    // thread gives way to other runnable ones meanwhile, so a peer on the
    // same processor gets to answer. A short exchange costs less this way
    // than sleeping until woken: waking a thread on an idle processor takes
    // tens of microseconds on small virtual machines.
    static long receiveWithin(int fd, void* data, size_t size, std::chrono::microseconds spin);
    // A connected stream socket to the path, or -1. Refuses a listener that
    // runs as another user.
    static int connectTo(const QString& path);
    // A non-blocking listening socket at the path, mode 0600, replacing a
    // stale socket file; -1 with *error set on failure. *inUse tells that a
    // live listener already answers there.
    static int listenAt(const QString& path, QString* error, bool* inUse = nullptr);
    // The next pending connection of a peer of our own user (non-blocking),
    // or -1 when none is pending. Peers of other users are closed and logged;
    // at the open-file limit pending peers are closed (logged once).
    static int acceptSameUser(int listenFd, const QString& where);
    // The uid of the socket's peer, or -1.
    static long peerUid(int fd);
    // True when the socket's peer has closed (or the socket failed).
    static bool peerGone(int fd);
};

}  // namespace tx::platform
