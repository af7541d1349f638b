#pragma once

#include "service/link/DeviceMonitor.h"
#include "service/link/HidLink.h"
#include "service/link/LinkThread.h"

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
// removal come from a device monitor (udev on the hidraw subsystem).
//
// Every hid call is checked. A call that fails is logged once with who is at
// fault and hidapi's error text; when the device failed, its collections are
// announced closed and it is opened again when it is next plugged in.
class HidapiLink : public HidLink {
public:
    // monitors empty: the udev monitor.
    explicit HidapiLink(DeviceMonitor::Factory monitors = {});
    ~HidapiLink() override;

    // True when a device with the mouse's ids is attached (opened or not).
    static bool mousePresent();
    // Where the udev rule that grants access is installed from.
    static QString udevRulePath();
    // How long a reader waits in one read before it looks at its stop flag.
    static constexpr int kReadTimeoutMs = 50;

    void setFilter(const DeviceFilter& filter) override;
    void close() override;
    bool sendReport(int deviceId, const uint8_t* report, int length) override;
    bool readAnswer(int deviceId, uint8_t* buffer, int length) override;
    // One look-up of the collection for both halves.
    bool exchange(int deviceId, const uint8_t* request, int requestLength, uint8_t* answer,
                  int answerLength) override;
    bool writeConsumer(int deviceId, const uint8_t* data, int length) override;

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

    void monitor(DeviceMonitor* watcher);
    void scan();
    std::shared_ptr<Handle> open(const char* path);
    void removed(const std::string& path);
    void readInput(Handle& handle);
    std::shared_ptr<Handle> handleOf(int deviceId);
    bool send(const std::shared_ptr<Handle>& handle, const uint8_t* report, int length);
    bool read(const std::shared_ptr<Handle>& handle, uint8_t* buffer, int length);
    // Checks a call's result against the length it should have moved.
    bool checked(const std::shared_ptr<Handle>& handle, const char* call, int result, int expected);
    // The device failed: its collections are closed and announced so.
    void drop(const std::shared_ptr<Handle>& handle);
    void closeRetired();

    DeviceMonitor::Factory monitors_;
    DeviceFilter filter_ = DeviceFilter::mouse();
    std::mutex mutex_;  // collections_, reported_, retired_, nextId_
    std::vector<Collection> collections_;
    std::set<std::string> reported_;                // nodes whose opening failure was logged
    std::vector<std::shared_ptr<Handle>> retired_;  // failed, closed by the monitor thread
    int nextId_ = 1;

    bool initialised_ = false;
    std::unique_ptr<DeviceMonitor> watcher_;
    LinkThread monitor_;
};

}  // namespace tx::service
