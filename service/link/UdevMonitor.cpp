/*
 * Wraps a udev netlink monitor limited to the hidraw subsystem: its socket is the descriptor to
 * poll, and next() turns received devices into Add or Remove events. The wrapper owns the udev
 * context and monitor and releases both when destroyed.
 */
#include "service/link/DeviceMonitor.h"

#include <libudev.h>

#include <cstring>

namespace tx::service {

namespace {

class UdevMonitor : public DeviceMonitor {
public:
    UdevMonitor(udev* context, udev_monitor* monitor) : context_(context), monitor_(monitor) {}
    ~UdevMonitor() override {
        udev_monitor_unref(monitor_);
        udev_unref(context_);
    }

    int fd() const override { return udev_monitor_get_fd(monitor_); }

    bool next(Event* event) override {
        // Devices with another action or without a node are skipped, so one call may drain several
        // before it yields an event or none.
        while (udev_device* device = udev_monitor_receive_device(monitor_)) {
            const char* action = udev_device_get_action(device);
            const char* node = udev_device_get_devnode(device);
            bool known = action && node;
            if (known && std::strcmp(action, "add") == 0) {
                *event = {Event::Action::Add, node};
            } else if (known && std::strcmp(action, "remove") == 0) {
                *event = {Event::Action::Remove, node};
            } else {
                known = false;
            }
            // The node string was copied into the event before this, since the device owns it.
            udev_device_unref(device);
            if (known) {
                return true;
            }
        }
        return false;
    }

private:
    udev* context_;
    udev_monitor* monitor_;
};

}  // namespace

std::unique_ptr<DeviceMonitor> createUdevMonitor() {
    udev* context = udev_new();
    if (!context) {
        return nullptr;
    }
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor) {
        // Released here because no UdevMonitor exists yet to release it.
        udev_unref(context);
        return nullptr;
    }
    udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
    udev_monitor_enable_receiving(monitor);
    return std::make_unique<UdevMonitor>(context, monitor);
}

}  // namespace tx::service
