#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QSocketNotifier;

namespace tx::platform {

class MessageReceiver;

// A top-level window that other programs find by its title: a local socket
// "<runtime folder>/<title>" whose messages reach a MessageReceiver on this
// thread (the user-interface thread). Only peers of our own user are served;
// a peer that sends anything but whole, valid frames, or does not read its
// answers, is disconnected.
class WindowEndpoint : public QObject {
    Q_OBJECT
public:
    WindowEndpoint(const QString& title, MessageReceiver* receiver, QObject* parent = nullptr);
    ~WindowEndpoint() override;

    // Starts listening. False, with error() set, when the runtime folder is
    // unusable or another live endpoint already has the title.
    bool listen();
    void close();
    bool isListening() const { return listenFd_ >= 0; }
    QString title() const { return title_; }
    QString socketPath() const { return path_; }
    QString error() const { return error_; }
    MessageReceiver* receiver() const { return receiver_; }

    // The endpoint of this process with that title, if any (lets a program
    // message its own window without a round trip through the socket).
    static WindowEndpoint* local(const QString& title);

    // Frames read from one connection per turn of the event loop, and the
    // answers a connection may leave unread before it is closed (a sender
    // that waits for each answer never has more than one outstanding).
    static constexpr int kFramesPerTurn = 128;
    static constexpr int kMaxUnsentAnswers = 64;

private:
    class Connection;

    void acceptPending();
    void dropConnection(Connection* connection);

    QString title_;
    QString path_;
    QString error_;
    MessageReceiver* receiver_;
    int listenFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<Connection*> connections_;  // children of this object
};

}  // namespace tx::platform
