#include "platform/WindowEndpoint.h"

#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/MessageEvent.h"
#include "platform/MessageReceiver.h"
#include "platform/SocketIo.h"
#include "platform/WindowFrame.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace tx::platform {

namespace {

// How long a connection whose send was just answered waits for the next
// frame without sleeping: a sender that answers at once sends again well
// within it.
constexpr std::chrono::microseconds kNextFrameSpin{50};

std::mutex registryMutex;
QHash<QString, WindowEndpoint*>& registry() {
    static QHash<QString, WindowEndpoint*> endpoints;
    return endpoints;
}

}  // namespace

// One accepted peer: buffers partial frames, hands whole ones on, and keeps
// the answers the peer has not read yet. Neither a flooding peer nor one that
// never reads can block this thread or grow memory without limit.
class WindowEndpoint::Connection : public QObject {
public:
    Connection(int fd, WindowEndpoint* owner)
        : QObject(owner),
          fd_(fd),
          owner_(owner),
          reader_(fd, QSocketNotifier::Read, this),
          writer_(fd, QSocketNotifier::Write, this) {
        writer_.setEnabled(false);
        connect(&reader_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
        connect(&writer_, &QSocketNotifier::activated, this, [this] { flushAnswers(); });
    }
    ~Connection() override { ::close(fd_); }

    // Stops all traffic at once; the object itself goes later, since we
    // may be inside one of its own slots.
    void shutdown() {
        dead_ = true;
        reader_.setEnabled(false);
        writer_.setEnabled(false);
        ::shutdown(fd_, SHUT_RDWR);
        deleteLater();
    }

private:
    void readAvailable() {
        if (dead_) {
            return;
        }
        if (busy_) {
            // Inside a handler's nested event loop: the bytes stay in the
            // socket, unwatched so the loop does not spin, until it returns.
            reader_.setEnabled(false);
            return;
        }
        if (!readTurn()) {
            return;
        }
        // A sender that waits for each answer sends its next frame at once:
        // waiting a moment for it without sleeping spares both sides a
        // wake-up. Bounded per turn, so other peers and events come between.
        for (int frames = 0; processFrames() == TurnEnd::Answered && frames < kFramesPerTurn;
             ++frames) {
            if (!awaitNextFrame()) {
                return;
            }
        }
    }

    // True when more bytes arrived within a short spin; false when none did
    // (the socket notifier takes over) or the peer went away.
    bool awaitNextFrame() {
        char chunk[kFramesPerTurn * sizeof(WindowFrame)];
        const size_t room = sizeof chunk - static_cast<size_t>(pending_.size());
        const long n = SocketIo::receiveWithin(fd_, chunk, room, kNextFrameSpin);
        if (n < 0) {
            owner_->dropConnection(this);
            return false;
        }
        pending_.append(chunk, n);
        return n > 0;
    }

    // Reads at most one turn's worth of frames (the rest waits in the socket
    // for the next turn, so other peers and queued messages come in between).
    // False when the peer is gone.
    bool readTurn() {
        char chunk[kFramesPerTurn * sizeof(WindowFrame)];
        const size_t room = sizeof chunk - static_cast<size_t>(pending_.size());
        ssize_t n;
        do {
            n = ::recv(fd_, chunk, room, MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            pending_.append(chunk, n);
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        owner_->dropConnection(this);  // closed by the peer, or failed
        return false;
    }

    // How a turn of frames ended: this connection (or its endpoint) gone,
    // nothing to expect soon, or an answer to a send just went out.
    enum class TurnEnd { Gone, Idle, Answered };

    TurnEnd processFrames() {
        TurnEnd end = TurnEnd::Idle;
        qsizetype offset = 0;
        while (pending_.size() - offset >= static_cast<qsizetype>(sizeof(WindowFrame))) {
            WindowFrame frame;
            std::memcpy(&frame, pending_.constData() + offset, sizeof frame);
            offset += sizeof frame;
            if (!frame.valid()) {
                qCInfo(lcPlatform).noquote()
                    << "closing a connection to" << owner_->title() << "that sent an invalid frame";
                owner_->dropConnection(this);
                return TurnEnd::Gone;
            }
            end = deliver(frame);
            if (end == TurnEnd::Gone) {
                return end;  // we (or our endpoint) are gone
            }
        }
        pending_.remove(0, offset);  // less than one frame stays
        return pending_.isEmpty() ? end : TurnEnd::Idle;
    }

    // Gone when the handler destroyed this connection or its endpoint, or
    // the connection was dropped; Answered when a send's answer went out.
    TurnEnd deliver(const WindowFrame& frame) {
        MessageReceiver* receiver = owner_->receiver();
        if (frame.kind == WindowFrame::Post) {
            postMessage(receiver->receiverObject(), frame.message, frame.wParam, frame.lParam);
            return TurnEnd::Idle;
        }
        // A handler may run a nested event loop or close the window: check
        // that we still exist after.
        QPointer<Connection> self(this);
        busy_ = true;
        const WindowReply reply{receiver->windowProc(frame.message, frame.wParam, frame.lParam)};
        if (!self || dead_) {
            return TurnEnd::Gone;
        }
        busy_ = false;
        reader_.setEnabled(true);
        if (!answer(reply)) {
            return TurnEnd::Gone;
        }
        return outbox_.isEmpty() ? TurnEnd::Answered : TurnEnd::Idle;
    }

    // Writes the answer if the socket takes it now, else keeps it for when
    // the peer reads. A peer that lets too many answers pile up is dropped.
    bool answer(const WindowReply& reply) {
        const auto* bytes = reinterpret_cast<const char*>(&reply);
        qsizetype written = 0;
        if (outbox_.isEmpty() && (written = writeSome(bytes, sizeof reply)) < 0) {
            owner_->dropConnection(this);
            return false;
        }
        if (written == sizeof reply) {
            return true;
        }
        outbox_.append(bytes + written, static_cast<qsizetype>(sizeof reply) - written);
        if (outbox_.size() > kMaxUnsentAnswers * static_cast<qsizetype>(sizeof reply)) {
            qCInfo(lcPlatform).noquote()
                << "closing a connection to" << owner_->title() << "that does not read its answers";
            owner_->dropConnection(this);
            return false;
        }
        writer_.setEnabled(true);
        return true;
    }

    void flushAnswers() {
        if (dead_) {
            return;
        }
        const qsizetype written = writeSome(outbox_.constData(), outbox_.size());
        if (written < 0) {
            owner_->dropConnection(this);
            return;
        }
        outbox_.remove(0, written);
        writer_.setEnabled(!outbox_.isEmpty());
    }

    // What the socket takes now without waiting: 0 when full, -1 when the
    // peer is gone.
    qsizetype writeSome(const char* data, qsizetype size) {
        for (;;) {
            const ssize_t n =
                ::send(fd_, data, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) {
                return n;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return 0;
            }
            if (errno != EINTR) {
                return -1;
            }
        }
    }

    int fd_;
    WindowEndpoint* owner_;
    QSocketNotifier reader_;
    QSocketNotifier writer_;
    QByteArray pending_;  // less than one turn's worth of frames
    QByteArray outbox_;   // answers the socket did not take yet
    bool dead_ = false;
    bool busy_ = false;  // a Send of ours is being handled
};

WindowEndpoint::WindowEndpoint(const QString& title, MessageReceiver* receiver, QObject* parent)
    : QObject(parent), title_(title), receiver_(receiver) {}

WindowEndpoint::~WindowEndpoint() {
    close();
}

bool WindowEndpoint::listen() {
    if (isListening()) {
        return true;
    }
    const QString folder = Folders::runtime(&error_);
    if (folder.isEmpty()) {
        return false;
    }
    path_ = folder + title_;
    bool inUse = false;
    const int fd = SocketIo::listenAt(path_, &error_, &inUse);
    if (fd < 0) {
        if (inUse) {
            error_ = QStringLiteral("a window titled \"%1\" already exists").arg(title_);
        }
        return false;
    }
    listenFd_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    std::lock_guard lock(registryMutex);
    registry().insert(title_, this);
    return true;
}

void WindowEndpoint::close() {
    if (listenFd_ < 0) {
        return;
    }
    {
        std::lock_guard lock(registryMutex);
        if (registry().value(title_) == this) {
            registry().remove(title_);
        }
    }
    delete notifier_;
    notifier_ = nullptr;
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(QFile::encodeName(path_).constData());
    for (Connection* connection : connections_) {
        connection->shutdown();
    }
    connections_.clear();
}

WindowEndpoint* WindowEndpoint::local(const QString& title) {
    std::lock_guard lock(registryMutex);
    return registry().value(title);
}

void WindowEndpoint::acceptPending() {
    for (int fd; (fd = SocketIo::acceptSameUser(listenFd_, title_)) >= 0;) {
        connections_.push_back(new Connection(fd, this));
    }
}

void WindowEndpoint::dropConnection(Connection* connection) {
    std::erase(connections_, connection);
    connection->shutdown();
}

}  // namespace tx::platform
