/*
 * Reaches the mouse through hidapi on hidraw nodes. start() initialises hidapi and runs monitor()
 * on a LinkThread, which scans once, rescans on each udev "add" and drops a node's collections on
 * "remove". scan() opens each new node once, registers one Collection per wanted usage page under
 * a fresh id, and starts a reader thread for each newly opened handle. Sends and reads find the
 * collection by id and then lock only that handle's mutex. Handles are shared pointers: the last
 * owner closes the node and ends its reader.
 */
#include "service/HidapiLink.h"

#include "platform/Folders.h"
#include "platform/Log.h"

#include <hidapi/hidapi.h>
#include <libudev.h>

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace tx::service {

namespace {

// Reads wake up this often to notice that their handle is closing.
constexpr int kReadTimeoutMs = 250;
constexpr size_t kInputReportMax = 64;

}  // namespace

// One opened node, shared by all Collections on it. The destructor sets stop and waits for the
// reader unless it is running on the reader itself. Only then does it close the node.
struct HidapiLink::Handle {
    std::string path;
    hid_device* device = nullptr;
    std::mutex mutex;  // every call but reads
    std::atomic<bool> stop{false};
    std::thread reader;

    ~Handle() {
        stop = true;
        if (reader.joinable()) {
            // The reader itself may drop the last reference (from inside a
            // callback that sent a report while the node went away).
            if (reader.get_id() == std::this_thread::get_id()) {
                // Joining the calling thread itself would throw std::system_error, so the reader
                // finishes on its own.
                reader.detach();
            } else {
                reader.join();
            }
        }
        if (device) {
            hid_close(device);
        }
    }
};

HidapiLink::HidapiLink() = default;

HidapiLink::~HidapiLink() {
    close();
}

bool HidapiLink::mousePresent() {
    if (hid_init() != 0) {
        return false;
    }
    // Uses the fixed mouse ids rather than filter_, so setFilter does not change the answer. An
    // empty enumeration comes back as null.
    hid_device_info* devices = hid_enumerate(kVendorId, kProductId);
    const bool present = devices != nullptr;
    hid_free_enumeration(devices);
    return present;
}

QString HidapiLink::udevRulePath() {
    return platform::Folders::program() + QStringLiteral("udev/70-tx90r4.rules");
}

void HidapiLink::setFilter(const DeviceFilter& filter) {
    filter_ = filter;
}

bool HidapiLink::start() {
    // A second start while the monitor runs does nothing and reports success.
    if (monitor_.running()) {
        return true;
    }
    if (hid_init() != 0) {
        qCWarning(lcService) << "hidapi: cannot initialise";
        return false;
    }
    initialised_ = true;
    return monitor_.start([this] { monitor(); });
}

void HidapiLink::close() {
    // The monitor stops first, so no scan can add collections after the swap below.
    monitor_.stop();
    unregisterWindow();
    std::vector<Collection> closing;
    {
        std::lock_guard lock(mutex_);
        closing.swap(collections_);
    }
    // Handles are released after mutex_ is dropped. Their destructors join readers, and a reader
    // inside a callback that sends a report waits in handleOf for mutex_.
    closing.clear();  // the last owner of each handle closes it
    if (initialised_) {
        hid_exit();
        initialised_ = false;
    }
}

void HidapiLink::monitor() {
    udev* context = udev_new();
    // Without a udev monitor the link still scans once, and poll then waits only on the wake
    // descriptor.
    udev_monitor* watcher = context ? udev_monitor_new_from_netlink(context, "udev") : nullptr;
    if (watcher) {
        udev_monitor_filter_add_match_subsystem_devtype(watcher, "hidraw", nullptr);
        udev_monitor_enable_receiving(watcher);
    } else {
        qCWarning(lcService) << "hidapi: no udev monitor; a mouse plugged in later is not seen";
    }
    scan();
    while (!monitor_.stopping()) {
        pollfd fds[2] = {{monitor_.wakeFd(), POLLIN, 0},
                         {watcher ? udev_monitor_get_fd(watcher) : -1, POLLIN, 0}};
        // No timeout: the thread sleeps until a udev event or a wake. EINTR polls again, and any
        // other poll error ends the monitor.
        if (::poll(fds, watcher ? 2 : 1, -1) < 0 && errno != EINTR) {
            break;
        }
        // Any event on the wake descriptor means stop, even with a udev event pending.
        if (fds[0].revents) {
            break;
        }
        if (!(fds[1].revents & POLLIN)) {
            continue;
        }
        udev_device* device = udev_monitor_receive_device(watcher);
        if (!device) {
            continue;
        }
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        if (action && std::strcmp(action, "add") == 0) {
            // An arrival rescans everything. Nodes and pages already held are skipped, so a
            // repeated "add" opens nothing twice.
            scan();
        } else if (action && node && std::strcmp(action, "remove") == 0) {
            // Matched against the stored paths by device node, so removal relies on the enumerated
            // path being that node.
            removed(node);
        }
        udev_device_unref(device);
    }
    if (watcher) {
        udev_monitor_unref(watcher);
    }
    if (context) {
        udev_unref(context);
    }
}

void HidapiLink::scan() {
    hid_device_info* devices = hid_enumerate(static_cast<uint16_t>(filter_.vendorId),
                                             static_cast<uint16_t>(filter_.productId));
    std::vector<DeviceState> opened;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<Handle>> fresh;
        for (hid_device_info* info = devices; info; info = info->next) {
            if (!filter_.wants(info->usage_page) || !info->path) {
                continue;
            }
            const std::string path = info->path;
            std::shared_ptr<Handle> handle;
            bool known = false;
            // A node already open under another usage page lends its handle to the new page. The
            // same node and page counts as known and is skipped.
            for (const Collection& c : collections_) {
                if (c.handle->path == path) {
                    handle = c.handle;
                    known = c.usagePage == info->usage_page;
                    if (known) {
                        break;
                    }
                }
            }
            if (known) {
                continue;
            }
            if (!handle) {
                hid_device* device = hid_open_path(info->path);
                if (!device) {
                    // Logged once per node, with the fix.
                    if (reported_.insert(path).second) {
                        // access() separates a permission problem (its errno) from a node that is
                        // accessible but refused opening.
                        const int error = ::access(info->path, R_OK | W_OK) != 0 ? errno : 0;
                        qCWarning(lcService).noquote()
                            << QStringLiteral(
                                   "cannot open the mouse at %1: %2. Install the udev "
                                   "rule %3 into /etc/udev/rules.d/ and re-plug the mouse")
                                   .arg(QString::fromStdString(path),
                                        error ? QString::fromLocal8Bit(std::strerror(error))
                                              : QStringLiteral("the device refused it"),
                                        udevRulePath());
                    }
                    continue;
                }
                // A successful open forgets the earlier failure, so a later failure on this node
                // is logged again; removal forgets it the same way.
                reported_.erase(path);
                handle = std::make_shared<Handle>();
                handle->path = path;
                handle->device = device;
                fresh.push_back(handle);
            }
            const int id = nextId_;
            // Ids run from 1 to 0xFFFF and then wrap. At 0xFFFF, 0xFFFF % 0xFFFF + 1 gives 1; at 7
            // it gives 8. Zero never occurs.
            nextId_ = nextId_ % 0xFFFF + 1;
            collections_.push_back({id, info->usage, info->usage_page, handle});
            opened.push_back({1, id, info->usage, info->usage_page});
        }
        // Readers start while the lock is still held, so a reader's first send waits in handleOf
        // until every collection of this scan is registered.
        for (const auto& handle : fresh) {
            Handle* raw = handle.get();
            raw->reader = std::thread([this, raw] { readInput(*raw); });
        }
    }
    hid_free_enumeration(devices);
    // Announcements go out after the lock is released, so a listener that sends a report does not
    // block on mutex_.
    for (const DeviceState& state : opened) {
        qCInfo(lcService) << "mouse collection opened, usage page" << Qt::hex << state.usagePage;
        announce(state);
    }
}

void HidapiLink::removed(const std::string& path) {
    std::vector<Collection> gone;
    {
        std::lock_guard lock(mutex_);
        // Every collection on the node goes, whatever its usage page. The gone list keeps their
        // handles alive until this method returns.
        std::erase_if(collections_, [&](const Collection& c) {
            if (c.handle->path != path) {
                return false;
            }
            gone.push_back(c);
            return true;
        });
        reported_.erase(path);
    }
    for (const Collection& c : gone) {
        announce({0, c.id, c.usage, c.usagePage});
    }
    // Closing here (the last reference) joins the reader, which sees the
    // stop flag within one read timeout.
}

void HidapiLink::readInput(Handle& handle) {
    uint8_t report[kInputReportMax];
    while (!handle.stop) {
        // The timeout lets the loop notice stop within 250 ms even when the mouse sends nothing.
        const int n = hid_read_timeout(handle.device, report, sizeof report, kReadTimeoutMs);
        if (n < 0) {
            return;  // the node went away; the udev monitor reports it
        }
        if (n == 0) {
            continue;
        }
        deliverInput(report, n);
    }
}

std::shared_ptr<HidapiLink::Handle> HidapiLink::handleOf(int deviceId) {
    std::lock_guard lock(mutex_);
    for (const Collection& c : collections_) {
        // Only the low 16 bits of deviceId are compared. An unknown id yields null, and the
        // callers then do nothing.
        if (c.id == (deviceId & 0xFFFF)) {
            return c.handle;
        }
    }
    return nullptr;
}

void HidapiLink::sendReport(int deviceId, const uint8_t* report, int length) {
    if (auto handle = handleOf(deviceId)) {
        std::lock_guard lock(handle->mutex);
        hid_send_feature_report(handle->device, report, static_cast<size_t>(length));
    }
}

void HidapiLink::readAnswer(int deviceId, uint8_t* buffer, int length) {
    if (auto handle = handleOf(deviceId)) {
        std::lock_guard lock(handle->mutex);
        hid_get_feature_report(handle->device, buffer, static_cast<size_t>(length));
    }
}

void HidapiLink::writeConsumer(int deviceId, const uint8_t* data, int length) {
    // Nothing is written for an unknown id, or for a length of zero or less.
    if (auto handle = handleOf(deviceId); handle && length > 0) {
        // An output report without report id: hidapi wants a leading zero.
        std::vector<uint8_t> report(static_cast<size_t>(length) + 1, 0);
        // Example: 8 data bytes become a 9-byte report whose first byte is 0.
        std::memcpy(report.data() + 1, data, static_cast<size_t>(length));
        std::lock_guard lock(handle->mutex);
        hid_write(handle->device, report.data(), report.size());
    }
}

}  // namespace tx::service
