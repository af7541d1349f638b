#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tx::service {

// Arrival and removal of device nodes (hidraw), as the HID link watches
// them: a descriptor to poll and the events behind it.
class DeviceMonitor {
public:
    struct Event {
        enum class Action { Add, Remove } action;
        std::string node;  // e.g. /dev/hidraw3
    };
    using Factory = std::function<std::unique_ptr<DeviceMonitor>()>;

    virtual ~DeviceMonitor() = default;

    // Readable when events wait.
    virtual int fd() const = 0;
    // Takes one waiting event without blocking; false when none is left.
    virtual bool next(Event* event) = 0;
};

// The udev monitor of the hidraw subsystem; nullptr when udev cannot be used.
std::unique_ptr<DeviceMonitor> createUdevMonitor();

}  // namespace tx::service
