/*
 * Runs the virtual mouse as a single-threaded poll loop on a Unix socket in the runtime folder.
 * run() turns SIGTERM and SIGINT into a signalfd, loads the memory image, opens the log and starts
 * listening. Each pass then polls the signal fd, the listening socket and every client, buffers
 * what each client sent, and hands each complete frame to handle(). A client's first frame must be
 * Hello, which fixes its role: Requests connections drive the VirtualMouse with send, write and
 * read frames; Control connections send text commands; Events connections only receive broadcast
 * frames. Memory changes set dirty_, and the image is written back once per pass; a drop-after
 * count ends the loop with kDroppedStatus.
 */
#include "MouseServer.h"

#include "platform/Folders.h"
#include "platform/SocketIo.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tx::vmouse {

using platform::SocketIo;

namespace {

// Turns pairs of hex digits into bytes, in either case. It rejects empty text, odd-length text,
// text over 128 characters (more than 64 bytes) and any non-digit; for example "0aFF" gives {0x0A,
// 0xFF}. When it fails on a bad digit, the output may already hold the bytes parsed before that
// digit.
bool parseHex(const std::string& text, std::vector<uint8_t>* bytes) {
    if (text.empty() || text.size() % 2 != 0 || text.size() > 128) {
        return false;
    }
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char c = text[k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            // The high digit comes first: 'a' then 'F' gives 10 * 16 + 15 = 250.
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes->push_back(static_cast<uint8_t>(value));
    }
    return true;
}

}  // namespace

MouseServer::MouseServer(Options options) : options_(std::move(options)) {}

// The socket file is removed so the next server can bind the same name. It is only unlinked when
// this process actually listened, because listen() clears socketPath_ on failure and leaves
// listenFd_ negative.
MouseServer::~MouseServer() {
    for (auto& client : clients_) {
        ::close(client->fd);
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    if (signalFd_ >= 0) {
        ::close(signalFd_);
    }
    if (log_) {
        std::fclose(log_);
    }
}

// Replaces the factory contents only when the file exists, can be read and is exactly kMemorySize
// bytes long. In every other case the factory memory stays; a missing file is silent, while a read
// failure or a wrong size is reported.
void MouseServer::loadMemory() {
    if (options_.memoryFile.isEmpty()) {
        return;
    }
    QFile file(options_.memoryFile);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tx90r4-vmouse: cannot read %s; starting from factory contents\n",
                     qPrintable(options_.memoryFile));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (static_cast<size_t>(bytes.size()) != VirtualMouse::kMemorySize) {
        std::fprintf(stderr,
                     "tx90r4-vmouse: %s is not a %zu-byte memory image; starting from factory "
                     "contents\n",
                     qPrintable(options_.memoryFile), VirtualMouse::kMemorySize);
        return;
    }
    VirtualMouse::Memory memory;
    std::memcpy(memory.data(), bytes.constData(), memory.size());
    mouse_.setMemory(memory);
}

void MouseServer::saveMemory() {
    // dirty_ is cleared before the write, so a failed save is not retried on every pass, only
    // after the next change.
    dirty_ = false;
    if (options_.memoryFile.isEmpty()) {
        return;
    }
    // Replaced as a whole, so a killed mouse leaves the old or the new image.
    QSaveFile file(options_.memoryFile);
    // QSaveFile writes to a temporary file and renames it on commit, so a short write or a failed
    // commit leaves the previous file as it was and is only reported.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(mouse_.memory().data()),
                   static_cast<qint64>(mouse_.memory().size())) !=
            static_cast<qint64>(mouse_.memory().size()) ||
        !file.commit()) {
        std::fprintf(stderr, "tx90r4-vmouse: cannot write %s\n", qPrintable(options_.memoryFile));
    }
}

// Builds the socket path from the runtime folder and the shared socket name. When listenAt says
// the name is held by a live server, the error is replaced by a message naming the path. On any
// failure socketPath_ is cleared, so the destructor unlinks nothing.
bool MouseServer::listen(QString* error) {
    const QString folder = platform::Folders::runtime(error);
    if (folder.isEmpty()) {
        return false;
    }
    socketPath_ = folder + QLatin1String(vwire::kSocketName);
    bool inUse = false;
    listenFd_ = SocketIo::listenAt(socketPath_, error, &inUse);
    if (listenFd_ < 0) {
        if (inUse) {
            *error = QStringLiteral("a virtual mouse already runs (%1)").arg(socketPath_);
        }
        socketPath_.clear();
        return false;
    }
    return true;
}

int MouseServer::run() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // The stop signals are blocked before the signalfd is made, so they queue on that fd instead
    // of ending the process, and poll reports them in slot 0.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    signalFd_ = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);

    // The memory is loaded before listening, so no client ever sees factory contents in place of a
    // saved image.
    loadMemory();
    if (!options_.logFile.isEmpty()) {
        log_ = std::fopen(QFile::encodeName(options_.logFile).constData(), "a");
        if (!log_) {
            std::fprintf(stderr, "tx90r4-vmouse: cannot open the log %s: %s\n",
                         qPrintable(options_.logFile), std::strerror(errno));
            return 1;
        }
    }
    QString error;
    if (!listen(&error)) {
        std::fprintf(stderr, "tx90r4-vmouse: %s\n", qPrintable(error));
        return 1;
    }
    // With no memory file yet, the factory image is written at once, so the file exists from the
    // first start even if nothing changes.
    if (!options_.memoryFile.isEmpty() && !QFile::exists(options_.memoryFile)) {
        saveMemory();
    }

    std::vector<pollfd> fds;
    for (;;) {
        // Requests first: a control command that arrives together with them
        // sees their effect (a dump after a transfer shows all of it).
        std::stable_sort(clients_.begin(), clients_.end(), [](const auto& a, const auto& b) {
            return a->role == vwire::Role::Requests && b->role != vwire::Role::Requests;
        });
        // Slot layout: 0 is the signal fd, 1 is the listening socket, and 2 + i is client i in
        // clients_ order after the sort. The vector is rebuilt every pass because clients come and
        // go.
        fds.assign({{signalFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}});
        for (const auto& client : clients_) {
            fds.push_back({client->fd, POLLIN, 0});
        }
        // A negative timeout waits without limit. An interrupted wait just polls again; any other
        // poll failure ends the server with status 1.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 1;
        }
        // Any event on the signal fd ends the loop with status 0. The signal itself is not read,
        // and no client data from this pass is handled.
        if (fds[0].revents) {
            break;
        }
        // Clients to drop are collected first and removed after the loop, so the fds indices still
        // match clients_ while reading.
        std::vector<Client*> gone;
        for (size_t i = 0; i < clients_.size(); ++i) {
            if (fds[i + 2].revents && !readFrom(*clients_[i])) {
                gone.push_back(clients_[i].get());
            }
        }
        std::erase_if(clients_, [&](const auto& client) {
            if (std::find(gone.begin(), gone.end(), client.get()) == gone.end()) {
                return false;
            }
            ::close(client->fd);
            return true;
        });
        // Accepting only after reading and removal keeps new clients from shifting the indices
        // that fds was built from.
        if (fds[1].revents) {
            accept();
        }
        // This gives one save per pass, however many changing writes arrived in it.
        if (dirty_) {
            saveMemory();
        }
        if (dropped_) {
            // Gone as a pulled mouse is: every connection ends with the
            // process, and what was written so far stays in memory.
            return kDroppedStatus;
        }
    }
    return 0;
}

void MouseServer::accept() {
    // Takes every pending connection until acceptSameUser returns a negative value. A new client
    // has no role until its Hello frame arrives.
    for (int fd; (fd = SocketIo::acceptSameUser(listenFd_, socketPath_)) >= 0;) {
        auto client = std::make_unique<Client>();
        client->fd = fd;
        clients_.push_back(std::move(client));
    }
}

// Drains the socket in 16 KiB chunks. A full chunk means more may wait; a short chunk or EAGAIN
// ends the reading, while zero bytes (peer closed) or any other error drops the client. Each
// complete frame in the buffer is then handled in order. A partial frame stays buffered for a
// later pass, and an Invalid buffer drops the client.
bool MouseServer::readFrom(Client& client) {
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            client.buffer.append(chunk, static_cast<size_t>(n));
            if (static_cast<size_t>(n) < sizeof chunk) {
                break;  // all there was; poll() tells when more comes
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        return false;  // closed by the peer, or failed
    }
    vwire::FrameHeader header{};
    std::vector<uint8_t> payload;
    vwire::FrameBuffer::Status status;
    while ((status = client.buffer.next(&header, &payload)) == vwire::FrameBuffer::Status::Frame) {
        if (!handle(client, header, payload)) {
            return false;
        }
    }
    return status != vwire::FrameBuffer::Status::Invalid;
}

bool MouseServer::handle(Client& client, const vwire::FrameHeader& header,
                         const std::vector<uint8_t>& payload) {
    const auto kind = static_cast<vwire::Kind>(header.kind);
    // Once the link has dropped, every frame from any client closes that client's connection.
    if (dropped_) {
        return false;  // nothing more reaches a mouse that is gone
    }
    // The first frame must be Hello with tag 1 to 3, which is taken as the role; anything else
    // drops the client. An Events client that joins while the mouse is plugged gets a Plugged
    // frame at once, so it learns the state without waiting for a change.
    if (!client.hello) {
        if (kind != vwire::Kind::Hello || header.tag < 1 || header.tag > 3) {
            return false;
        }
        client.hello = true;
        client.role = static_cast<vwire::Role>(header.tag);
        if (client.role == vwire::Role::Events && plugged_) {
            const auto frame = vwire::frame(vwire::Kind::Plugged, 0, nullptr, 0);
            return SocketIo::writeAll(client.fd, frame.data(), frame.size());
        }
        return true;
    }
    if (client.role == vwire::Role::Control) {
        if (kind != vwire::Kind::Command) {
            return false;
        }
        handleCommand(client, std::string(payload.begin(), payload.end()));
        return true;
    }
    if (client.role != vwire::Role::Requests) {
        return false;  // event connections only listen
    }
    // The tag names the collection: kVendor means the vendor collection, and any other tag is
    // treated as the consumer collection.
    const bool vendor = header.tag == vwire::kVendor;
    switch (kind) {
        // Send and Write only reach the mouse while it is plugged, but each one still counts
        // toward drop-after. Only vendor sends go to receiveReport, and only non-vendor writes go
        // to receiveConsumer.
        case vwire::Kind::Send:
            if (plugged_) {
                log("send", header.tag, payload.data(), payload.size());
                if (vendor && mouse_.receiveReport(payload.data(), payload.size())) {
                    dirty_ = true;
                }
            }
            return countReport();
        case vwire::Kind::Write:
            if (plugged_) {
                log("write", header.tag, payload.data(), payload.size());
                if (!vendor) {
                    mouse_.receiveConsumer(payload.data(), payload.size());
                }
            }
            return countReport();
        // A vendor read while plugged is answered from the read the mouse prepared; any other read
        // gets its own buffer back. The answer is written before the report is counted, so the
        // read that reaches the drop count is still answered.
        case vwire::Kind::Read: {
            // An unplugged mouse leaves the host's buffer as it was.
            const std::vector<uint8_t> answer =
                plugged_ && vendor ? mouse_.answer(payload.data(), payload.size()) : payload;
            if (plugged_) {
                log("read", header.tag, answer.data(), answer.size());
            }
            const auto frame =
                vwire::frame(vwire::Kind::Answer, header.tag, answer.data(), answer.size());
            return SocketIo::writeAll(client.fd, frame.data(), frame.size()) && countReport();
        }
        default:
            return false;
    }
}

// Reads at most three words. Since no command accepts a third word, any extra word falls through
// to "unknown command". The reply status is 0 for done, 1 for refused because unplugged, and 2 for
// a bad command or argument. A report produced by input or press is broadcast to Events clients
// before the empty success reply.
void MouseServer::handleCommand(Client& client, const std::string& line) {
    std::istringstream words(line);
    std::string command, argument, extra;
    words >> command >> argument >> extra;
    const bool oneWord = argument.empty();
    std::vector<uint8_t> report;
    const bool emits = command == "input" || command == "press";
    // The plugged check comes before any parsing, so an unplugged mouse refuses input and press
    // even when the argument is also bad.
    if (emits && !plugged_) {
        reply(client, 1, "the virtual mouse is unplugged: it sends no input reports\n");
        return;
    }
    if (command == "plug" && oneWord) {
        setPlugged(true);
    } else if (command == "unplug" && oneWord) {
        setPlugged(false);
    } else if (command == "dump" && oneWord) {
        reply(client, 0, VirtualMouse::hexLines(mouse_.memory().data(), mouse_.memory().size()));
        return;
    } else if (command == "dump" && argument == "keytable" && extra.empty()) {
        reply(client, 0,
              "header\n" +
                  VirtualMouse::hexLines(mouse_.headerBlock().data(), mouse_.headerBlock().size()) +
                  "scripts\n" +
                  VirtualMouse::hexLines(mouse_.scriptTable().data(), mouse_.scriptTable().size()));
        return;
    } else if (command == "drop-after" && !oneWord && extra.empty()) {
        char* end = nullptr;
        const long count = std::strtol(argument.c_str(), &end, 10);
        // The end-pointer check rejects trailing text: "12x" stops at 'x'. For example,
        // "drop-after 3" drops the link on the third counted request.
        if (*end != '\0' || count < 1 || count > 1000000) {
            reply(client, 2, "drop-after: N must be a whole number from 1 to 1000000\n");
            return;
        }
        reportsToDrop_ = count;
    } else if (command == "input" && !oneWord && extra.empty()) {
        if (!parseHex(argument, &report)) {
            reply(client, 2, "input: HEX must be 1 to 64 bytes as hexadecimal digit pairs\n");
            return;
        }
    } else if (command == "press" && extra.empty() &&
               (argument == "dpi" || argument == "profile" || argument == "light")) {
        // A button press changes memory without setting dirty_, so it is saved here directly.
        report = argument == "dpi"       ? mouse_.pressDpi()
                 : argument == "profile" ? mouse_.pressProfile()
                                         : mouse_.pressLight();
        saveMemory();
    } else {
        reply(client, 2, "unknown command: " + line + "\n");
        return;
    }
    // plug, unplug and drop-after leave report empty, so they broadcast nothing here.
    if (!report.empty()) {
        broadcast(vwire::Kind::Input, report);
    }
    reply(client, 0, {});
}

// The status travels in the frame's tag byte, which control() in main turns into the exit status.
bool MouseServer::reply(Client& client, int status, const std::string& text) {
    const auto frame =
        vwire::frame(vwire::Kind::Reply, static_cast<uint8_t>(status), text.data(), text.size());
    return SocketIo::writeAll(client.fd, frame.data(), frame.size());
}

// A failed write to one Events client is ignored here; that client is only dropped when its own
// read fails.
void MouseServer::broadcast(vwire::Kind kind, const std::vector<uint8_t>& payload) {
    const auto frame = vwire::frame(kind, 0, payload.data(), payload.size());
    for (const auto& client : clients_) {
        if (client->role == vwire::Role::Events) {
            SocketIo::writeAll(client->fd, frame.data(), frame.size());
        }
    }
}

// reportsToDrop_ 0 means the count is off. With 2, the first call leaves 1 and returns true; the
// second reaches 0, sets dropped_ and returns false. Every later call returns false.
bool MouseServer::countReport() {
    if (reportsToDrop_ > 0 && --reportsToDrop_ == 0) {
        dropped_ = true;
    }
    return !dropped_;
}

// Broadcasts only on a real change, so a repeated plug command sends nothing.
void MouseServer::setPlugged(bool plugged) {
    if (plugged_ != plugged) {
        plugged_ = plugged;
        broadcast(plugged ? vwire::Kind::Plugged : vwire::Kind::Unplugged, {});
    }
}

void MouseServer::log(const char* op, uint8_t collection, const uint8_t* data, size_t size) {
    if (!log_) {
        return;
    }
    // The monotonic clock itself, so another process (a benchmark) can set
    // these times against its own.
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    std::fprintf(log_, "%.3f %s %s %s\n", ms, op,
                 collection == vwire::kVendor ? "vendor" : "consumer",
                 VirtualMouse::hex(data, size).c_str());
    std::fflush(log_);
}

}  // namespace tx::vmouse
