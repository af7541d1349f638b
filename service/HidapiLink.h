#pragma once

#include "service/HidLink.h"
#include "service/LinkThread.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tx::service {

// The real mouse through hidapi on hidraw. Both collections may share one
// device node: each node is opened once and its collections share the
// handle. One reader thread per handle delivers input reports; arrival and
// removal come from a udev monitor on the hidraw subsystem.
class HidapiLink : public HidLink {
public:
    HidapiLink();
    ~HidapiLink() override;

    // True when a device with the mouse's ids is attached (opened or not).
    static bool mousePresent();
    // Where the udev rule that grants access is installed from.
    static QString udevRulePath();

    void setFilter(const DeviceFilter& filter) override;
    void close() override;
    void sendReport(int deviceId, const uint8_t* report, int length) override;
    void readAnswer(int deviceId, uint8_t* buffer, int length) override;
    void writeConsumer(int deviceId, const uint8_t* data, int length) override;

protected:
    bool start() override;

private:
    struct Handle;
    struct Collection {
        int id;
        int usage;
        int usagePage;
        std::shared_ptr<Handle> handle;
    };

    void monitor();
    void scan();
    void removed(const std::string& path);
    void readInput(Handle& handle);
    std::shared_ptr<Handle> handleOf(int deviceId);

    DeviceFilter filter_ = DeviceFilter::mouse();
    std::mutex mutex_;  // collections_, reported_, nextId_
    std::vector<Collection> collections_;
    std::set<std::string> reported_;  // nodes whose opening failure was logged
    int nextId_ = 1;

    bool initialised_ = false;
    LinkThread monitor_;
};

}  // namespace tx::service
