#pragma once

#include "VirtualMouse.h"
#include "service/link/VirtualWire.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tx::vmouse {

// The running virtual mouse: listens on its socket in the runtime folder,
// serves the service's requests and event connections and the control
// commands, keeps the memory file and the exchange log.
class MouseServer {
public:
    struct Options {
        QString memoryFile;  // empty: memory lives only as long as the process
        QString logFile;     // empty: no log
    };

    explicit MouseServer(Options options);
    ~MouseServer();

    // Exit status of a mouse that dropped the link as told ("drop-after").
    static constexpr int kDroppedStatus = 3;

    // Runs until SIGTERM or SIGINT (status 0), or until it drops the link.
    // Returns the exit status.
    int run();

private:
    struct Client {
        int fd = -1;
        vwire::Role role{};
        bool hello = false;
        vwire::FrameBuffer buffer;
    };

    bool listen(QString* error);
    void loadMemory();
    void saveMemory();
    void accept();
    // False when the client is to be dropped.
    bool readFrom(Client& client);
    bool handle(Client& client, const vwire::FrameHeader& header,
                const std::vector<uint8_t>& payload);
    void handleCommand(Client& client, const std::string& line);
    bool reply(Client& client, int status, const std::string& text);
    void broadcast(vwire::Kind kind, const std::vector<uint8_t>& payload);
    void setPlugged(bool plugged);
    // Counts one report from the host; false once the link is to drop.
    bool countReport();
    void log(const char* op, uint8_t collection, const uint8_t* data, size_t size);

    Options options_;
    VirtualMouse mouse_;
    bool plugged_ = true;
    bool dirty_ = false;
    long reportsToDrop_ = 0;  // 0: never drop
    bool dropped_ = false;
    int listenFd_ = -1;
    int signalFd_ = -1;
    QString socketPath_;
    std::vector<std::unique_ptr<Client>> clients_;
    FILE* log_ = nullptr;
};

}  // namespace tx::vmouse
