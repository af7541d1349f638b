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

std::mutex registryMutex;
QHash<QString, WindowEndpoint*>& registry() {
    static QHash<QString, WindowEndpoint*> endpoints;
    return endpoints;
}

}  // namespace

// One accepted peer: buffers partial frames, hands whole ones on.
class WindowEndpoint::Connection : public QObject {
public:
    Connection(int fd, WindowEndpoint* owner)
        : QObject(owner), fd_(fd), owner_(owner), notifier_(fd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
    }
    ~Connection() override { ::close(fd_); }

    // Stops all traffic at once; the object itself goes later, since we
    // may be inside one of its own slots.
    void shutdown() {
        dead_ = true;
        notifier_.setEnabled(false);
        ::shutdown(fd_, SHUT_RDWR);
        deleteLater();
    }

private:
    void readAvailable() {
        if (dead_) {
            return;
        }
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                pending_.append(chunk, n);
                if (static_cast<size_t>(n) < sizeof chunk) {
                    break;
                }
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                owner_->dropConnection(this);  // closed by the peer, or failed
                return;
            }
        }
        // Inside a handler's nested event loop: keep the bytes (the socket
        // must not stay readable, or the loop would spin) and let the outer
        // call go on with them once the handler returns.
        if (!busy_) {
            processFrames();
        }
    }

    void processFrames() {
        qsizetype offset = 0;
        while (pending_.size() - offset >= static_cast<qsizetype>(sizeof(WindowFrame))) {
            WindowFrame frame;
            std::memcpy(&frame, pending_.constData() + offset, sizeof frame);
            offset += sizeof frame;
            if (!frame.valid()) {
                qCInfo(lcPlatform).noquote()
                    << "closing a connection to" << owner_->title() << "that sent an invalid frame";
                owner_->dropConnection(this);
                return;
            }
            if (!deliver(frame)) {
                return;  // we (or our endpoint) are gone
            }
        }
        pending_.remove(0, offset);
    }

    // False when the handler destroyed this connection or its endpoint.
    bool deliver(const WindowFrame& frame) {
        MessageReceiver* receiver = owner_->receiver();
        if (frame.kind == WindowFrame::Post) {
            postMessage(receiver->receiverObject(), frame.message, frame.wParam, frame.lParam);
            return true;
        }
        // A handler may run a nested event loop or close the window: check
        // that we still exist after. (Not toggling the notifier here saves
        // the event loop a wake-up per message.)
        QPointer<Connection> self(this);
        busy_ = true;
        const WindowReply reply{receiver->windowProc(frame.message, frame.wParam, frame.lParam)};
        if (!self || dead_) {
            return false;
        }
        busy_ = false;
        if (!SocketIo::writeAll(fd_, &reply, sizeof reply)) {
            owner_->dropConnection(this);
            return false;
        }
        return true;
    }

    int fd_;
    WindowEndpoint* owner_;
    QSocketNotifier notifier_;
    QByteArray pending_;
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
