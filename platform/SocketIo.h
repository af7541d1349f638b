#pragma once

#include <QString>
#include <chrono>
#include <cstddef>

namespace tx::platform {

// Small POSIX helpers for the message sockets: whole writes and reads with
// a deadline, and the local-socket address of a path.
class SocketIo {
public:
    // Writes all bytes; false on any error (the peer went away).
    static bool writeAll(int fd, const void* data, size_t size);
    enum class ReadResult { Ok, Closed, TimedOut };
    // Reads exactly size bytes, waiting at most until the deadline.
    static ReadResult readAll(int fd, void* data, size_t size,
                              std::chrono::steady_clock::time_point deadline);
    // A connected stream socket to the path, or -1. Refuses a listener that
    // runs as another user.
    static int connectTo(const QString& path);
    // The uid of the socket's peer, or -1.
    static long peerUid(int fd);
    // True when the socket's peer has closed (or the socket failed).
    static bool peerGone(int fd);
};

}  // namespace tx::platform
