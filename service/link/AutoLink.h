#pragma once

#include "service/link/HidLink.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tx::service {

// The link of `--hid auto`: the real mouse whenever one is attached, else
// the virtual mouse when it runs. Both inner links watch all the time; when
// the real mouse arrives the virtual mouse's collections are announced
// closed and the real ones opened (so the service reads the real mouse
// back), and when it goes away the virtual mouse's collections are announced
// opened again. Each announcement of an opened collection carries a new
// device id, so an id of a collection no longer served reaches nothing.
class AutoLink : public HidLink {
public:
    AutoLink(std::unique_ptr<HidLink> real, std::unique_ptr<HidLink> virtualMouse);
    ~AutoLink() override;

    void setFilter(const DeviceFilter& filter) override;
    void close() override;
    bool sendReport(int deviceId, const uint8_t* report, int length) override;
    bool readAnswer(int deviceId, uint8_t* buffer, int length) override;
    bool exchange(int deviceId, const uint8_t* request, int requestLength, uint8_t* answer,
                  int answerLength) override;
    bool writeConsumer(int deviceId, const uint8_t* data, int length) override;

    // Whether the real mouse is the one served now.
    bool servingReal() const { return serving_ == kReal; }
    bool servesVirtualMouse() const override { return serving_ == kVirtual; }

protected:
    bool start() override;

private:
    static constexpr int kNone = -1;
    static constexpr int kReal = 0;
    static constexpr int kVirtual = 1;
    struct Route {
        int source;
        int deviceId;  // the inner link's
    };

    void changed(int source, const DeviceState& state);
    void serve(int source);
    void announceOpened(int source, const DeviceState& state);
    void announceAllClosed();
    // The inner link and its device id for one of ours.
    HidLink* route(int deviceId, int* innerId);

    std::unique_ptr<HidLink> links_[2];
    std::mutex mutex_;                  // open_, routes_, nextId_
    std::vector<DeviceState> open_[2];  // each inner link's open collections
    std::map<int, Route> routes_;       // our announced ids that are open
    int nextId_ = 1;
    std::atomic<int> serving_{kNone};
};

}  // namespace tx::service
