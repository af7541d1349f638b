#pragma once

#include "service/link/HidLink.h"
#include "service/link/LinkThread.h"
#include "service/link/VirtualWire.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>

namespace tx::service {

// The link to the virtual mouse `tx90r4-vmouse` over its socket in the
// runtime folder. Its coming and going are announced like a plug and an
// unplug of both collections; a virtual mouse that starts later is found
// through a watch on the runtime folder (no polling).
class VirtualLink : public HidLink {
public:
    // socketPath empty: the virtual mouse's socket in this user's runtime folder.
    explicit VirtualLink(QString socketPath = {});
    ~VirtualLink() override;

    void setFilter(const DeviceFilter& filter) override;
    void close() override;
    bool sendReport(int deviceId, const uint8_t* report, int length) override;
    bool readAnswer(int deviceId, uint8_t* buffer, int length) override;
    // Both frames in one write: the virtual mouse wakes once per exchange.
    bool exchange(int deviceId, const uint8_t* request, int requestLength, uint8_t* answer,
                  int answerLength) override;
    bool writeConsumer(int deviceId, const uint8_t* data, int length) override;
    bool servesVirtualMouse() const override { return true; }

    // How long a read waits for the virtual mouse's answer.
    static constexpr std::chrono::milliseconds kAnswerTimeout{2000};

protected:
    bool start() override;

private:
    void run();
    // One session with a connected virtual mouse; returns when it is lost
    // or the link closes.
    void serve(int eventsFd);
    void plugged();
    void unplugged();
    // The wire collection of a device id, 0 for an id that is not current.
    uint8_t collectionOf(int deviceId) const;
    // The request connection, opened on demand (caller holds requestMutex_).
    bool ensureRequests();
    void dropRequests();
    bool request(const std::vector<uint8_t>& frame);
    // One frame that expects no answer.
    bool deliver(vwire::Kind kind, int deviceId, const uint8_t* data, int length);
    // Writes the frames (the last one a Read) and takes the answer into buffer.
    bool ask(const std::vector<uint8_t>& frames, uint8_t* buffer, int length);

    QString socketPath_;
    LinkThread watcher_;

    std::atomic<int> vendorId_{0};
    std::atomic<int> consumerId_{0};
    int generation_ = 0;

    std::mutex requestMutex_;
    int requestFd_ = -1;
};

}  // namespace tx::service
