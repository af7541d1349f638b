/*
 * Keeps a link to the virtual mouse over two stream connections on its local socket. run(), on the
 * watcher_ thread, holds the events connection: it reconnects whenever the connection is lost and,
 * between tries, waits on an inotify watch of the socket's folder. serve() turns Plugged and
 * Unplugged frames into announcements of both collections with fresh ids, and passes Input frames
 * to deliverInput. The request methods share one lazily opened requests connection under
 * requestMutex_, and read vendorId_ and consumerId_, which the watcher thread sets. Any failed
 * write, or an answer that is out of step, closes that connection so that the next request
 * reconnects.
 */
#include "service/link/VirtualLink.h"

#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/SocketIo.h"
#include "service/link/VirtualWire.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tx::service {

using platform::SocketIo;
using Clock = std::chrono::steady_clock;

namespace {

// Returns a connected descriptor after its Hello frame (role as tag, no payload) has been written,
// or -1. If the Hello cannot be written the descriptor is closed, so a caller never holds a
// connection that has no role.
int connectAs(const QString& path, vwire::Role role) {
    const int fd = SocketIo::connectTo(path);
    if (fd < 0) {
        return -1;
    }
    const auto hello = vwire::frame(vwire::Kind::Hello, static_cast<uint8_t>(role), nullptr, 0);
    if (!SocketIo::writeAll(fd, hello.data(), hello.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// An empty path becomes the socket name appended to the runtime folder; if that folder is unknown
// too, the path stays empty and start() refuses to run.
VirtualLink::VirtualLink(QString socketPath) : socketPath_(std::move(socketPath)) {
    if (socketPath_.isEmpty()) {
        const QString folder = platform::Folders::runtime();
        if (!folder.isEmpty()) {
            socketPath_ = folder + QLatin1String(vwire::kSocketName);
        }
    }
}

VirtualLink::~VirtualLink() {
    close();
}

void VirtualLink::setFilter(const DeviceFilter&) {
    // The virtual mouse is the filtered device by construction.
}

// Without a path there is nothing to connect to, so the thread is never started.
bool VirtualLink::start() {
    if (socketPath_.isEmpty()) {
        qCWarning(lcService) << "virtual mouse link: no usable runtime folder";
        return false;
    }
    return watcher_.start([this] { run(); });
}

// The thread is stopped before the request connection is dropped, and dropRequests runs under
// requestMutex_, so a request that is underway finishes its write or read before its descriptor is
// closed.
void VirtualLink::close() {
    watcher_.stop();
    unregisterWindow();
    std::lock_guard lock(requestMutex_);
    dropRequests();
}

void VirtualLink::run() {
    // The folder is watched rather than the socket itself, because the socket file may not exist
    // yet.
    const QByteArray folder = QFile::encodeName(QFileInfo(socketPath_).absolutePath());
    // Non-blocking, so the drain loop below ends once no events are left; if inotify is
    // unavailable, the loop falls back to retrying every 1000 ms.
    const int watchFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watchFd >= 0) {
        // Creating the socket, and making it ours (after listen), both wake us.
        ::inotify_add_watch(watchFd, folder.constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB);
    }
    while (!watcher_.stopping()) {
        // After a session ends, the loop reconnects at once with no wait, since a restarted mouse
        // may already be listening.
        const int eventsFd = connectAs(socketPath_, vwire::Role::Events);
        if (eventsFd >= 0) {
            qCInfo(lcService).noquote() << "virtual mouse connected at" << socketPath_;
            serve(eventsFd);
            ::close(eventsFd);
            continue;
        }
        // Wait for the virtual mouse to appear. A socket file without a
        // listener (a mouse that was killed) is retried now and then.
        pollfd fds[2] = {{watcher_.wakeFd(), POLLIN, 0}, {watchFd, POLLIN, 0}};
        // A socket file that exists but refuses connections is retried every 1000 ms; with no file
        // at all, the loop waits without a timeout for a folder event or a wake-up.
        const int timeout = QFileInfo::exists(socketPath_) ? 1000 : -1;
        if (::poll(fds, watchFd >= 0 ? 2 : 1, watchFd >= 0 ? timeout : 1000) > 0 &&
            (fds[1].revents & POLLIN)) {
            // Every pending event is drained without being inspected, so that the next poll blocks
            // again; any event simply leads to one more connection attempt.
            char events[4096];
            while (::read(watchFd, events, sizeof events) > 0) {
            }
        }
    }
    if (watchFd >= 0) {
        ::close(watchFd);
    }
}

void VirtualLink::serve(int eventsFd) {
    vwire::FrameBuffer buffer;
    vwire::FrameHeader header{};
    std::vector<uint8_t> payload;
    while (!watcher_.stopping()) {
        pollfd fds[2] = {{watcher_.wakeFd(), POLLIN, 0}, {eventsFd, POLLIN, 0}};
        // Blocks until data arrives or the thread is woken; EINTR restarts the wait, and any other
        // poll error ends the session.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // Activity on the wake descriptor means the link is stopping.
        if (fds[0].revents) {
            break;
        }
        uint8_t chunk[4096];
        const ssize_t n = ::recv(eventsFd, chunk, sizeof chunk, MSG_DONTWAIT);
        // A recv result of 0 (peer closed) or any other error counts as a lost connection.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            qCInfo(lcService) << "virtual mouse connection lost";
            break;
        }
        buffer.append(chunk, static_cast<size_t>(n));
        vwire::FrameBuffer::Status status;
        // Every whole frame in the buffer is handled; a partial frame stays buffered until more
        // bytes arrive.
        while ((status = buffer.next(&header, &payload)) == vwire::FrameBuffer::Status::Frame) {
            switch (static_cast<vwire::Kind>(header.kind)) {
                case vwire::Kind::Plugged:
                    plugged();
                    break;
                case vwire::Kind::Unplugged:
                    unplugged();
                    break;
                case vwire::Kind::Input:
                    // Input that arrives while the collections are unplugged is dropped.
                    if (vendorId_ != 0) {
                        deliverInput(payload.data(), static_cast<int>(payload.size()));
                    }
                    break;
                default:
                    break;
            }
        }
        // A bad magic or a payload over 64 KiB leaves no way to find the next frame boundary, so
        // the session ends and run() reconnects.
        if (status == vwire::FrameBuffer::Status::Invalid) {
            qCWarning(lcService) << "virtual mouse sent an invalid frame; reconnecting";
            break;
        }
    }
    // Announces the unplug (only if still plugged) and drops the request connection, which
    // belonged to the mouse that is now gone.
    unplugged();
    std::lock_guard lock(requestMutex_);
    dropRequests();
}

// A repeated Plugged frame is ignored. The generation runs from 0 to 0x7FFE, consumer = 2 *
// generation and vendor = consumer + 1; for example, a first plug gives 2 and 3 and a second gives
// 4 and 5. The largest id is 0xFFFD, which fits the 16-bit mask in collectionOf. The ids are
// stored before the announcements are made, so listeners can use them at once.
void VirtualLink::plugged() {
    if (vendorId_ != 0) {
        return;
    }
    // New ids for each plug, as a re-plugged device gets: stale ids stay dead.
    generation_ = (generation_ + 1) % 0x7FFF;
    const int consumer = 2 * generation_;
    const int vendor = consumer + 1;
    consumerId_ = consumer;
    vendorId_ = vendor;
    announce({1, consumer, 1, kConsumerUsagePage});
    announce({1, vendor, 1, kVendorUsagePage});
}

void VirtualLink::unplugged() {
    // Both ids are cleared before the unplug is announced, so collectionOf already rejects them. A
    // vendor id of 0 means the mouse was already unplugged, which makes repeated calls announce
    // only once.
    const int vendor = vendorId_.exchange(0);
    const int consumer = consumerId_.exchange(0);
    if (vendor == 0) {
        return;
    }
    announce({0, consumer, 1, kConsumerUsagePage});
    announce({0, vendor, 1, kVendorUsagePage});
}

uint8_t VirtualLink::collectionOf(int deviceId) const {
    // Only the low 16 bits are compared, and 0 never matches, so ids from an earlier plug or an
    // unplugged state map to 0.
    const int id = deviceId & 0xFFFF;
    if (id != 0 && id == vendorId_) {
        return vwire::kVendor;
    }
    if (id != 0 && id == consumerId_) {
        return vwire::kConsumer;
    }
    return 0;  // a collection that is gone: calls to it fail silently
}

bool VirtualLink::ensureRequests() {
    if (requestFd_ < 0) {
        requestFd_ = connectAs(socketPath_, vwire::Role::Requests);
    }
    return requestFd_ >= 0;
}

void VirtualLink::dropRequests() {
    if (requestFd_ >= 0) {
        ::close(requestFd_);
        requestFd_ = -1;
    }
}

// A failed write closes the connection, so the next request starts on a fresh one.
bool VirtualLink::request(const std::vector<uint8_t>& frame) {
    if (!ensureRequests()) {
        return false;
    }
    if (!SocketIo::writeAll(requestFd_, frame.data(), frame.size())) {
        dropRequests();
        return false;
    }
    return true;
}

bool VirtualLink::sendReport(int deviceId, const uint8_t* report, int length) {
    return deliver(vwire::Kind::Send, deviceId, report, length);
}

bool VirtualLink::writeConsumer(int deviceId, const uint8_t* data, int length) {
    return deliver(vwire::Kind::Write, deviceId, data, length);
}

bool VirtualLink::deliver(vwire::Kind kind, int deviceId, const uint8_t* data, int length) {
    const uint8_t tag = collectionOf(deviceId);
    // A stale id or a non-positive length is refused without touching the socket; the lock covers
    // the whole write of the frame.
    if (tag == 0 || length <= 0) {
        return false;
    }
    std::lock_guard lock(requestMutex_);
    return request(vwire::frame(kind, tag, data, static_cast<size_t>(length)));
}

bool VirtualLink::readAnswer(int deviceId, uint8_t* buffer, int length) {
    const uint8_t tag = collectionOf(deviceId);
    if (tag == 0 || length <= 0) {
        return false;
    }
    std::lock_guard lock(requestMutex_);
    // The Read frame carries the buffer's current contents as its payload, length bytes long.
    return ask(vwire::frame(vwire::Kind::Read, tag, buffer, static_cast<size_t>(length)), buffer,
               length);
}

bool VirtualLink::exchange(int deviceId, const uint8_t* request, int requestLength, uint8_t* answer,
                           int answerLength) {
    const uint8_t tag = collectionOf(deviceId);
    if (tag == 0 || requestLength <= 0 || answerLength <= 0) {
        return false;
    }
    // The Send and Read frames go out in one write, and the lock is held across both the write and
    // the answer, so concurrent callers cannot interleave their answers.
    auto frames = vwire::frame(vwire::Kind::Send, tag, request, static_cast<size_t>(requestLength));
    const auto read =
        vwire::frame(vwire::Kind::Read, tag, answer, static_cast<size_t>(answerLength));
    frames.insert(frames.end(), read.begin(), read.end());
    std::lock_guard lock(requestMutex_);
    return ask(frames, answer, answerLength);
}

bool VirtualLink::ask(const std::vector<uint8_t>& frames, uint8_t* buffer, int length) {
    if (!request(frames)) {
        return false;
    }
    // The answer is as long as the read, so header and answer are taken in
    // one read: one wake-up and one receive per exchange.
    std::vector<uint8_t> reply(sizeof(vwire::FrameHeader) + static_cast<size_t>(length));
    vwire::FrameHeader header{};
    const bool read = SocketIo::readAll(requestFd_, reply.data(), reply.size(),
                                        Clock::now() + kAnswerTimeout) == SocketIo::ReadResult::Ok;
    if (read) {
        std::memcpy(&header, reply.data(), sizeof header);
    }
    // The header must carry the magic, the Answer kind and exactly the requested length; otherwise
    // the stream position is unknown.
    if (!read || header.magic != vwire::FrameHeader::kMagic ||
        header.kind != static_cast<uint8_t>(vwire::Kind::Answer) ||
        header.length != static_cast<uint32_t>(length)) {
        // No answer, or out of step: a fresh connection for the next request.
        dropRequests();
        return false;
    }
    std::memcpy(buffer, reply.data() + sizeof header, static_cast<size_t>(length));
    return true;
}

}  // namespace tx::service
