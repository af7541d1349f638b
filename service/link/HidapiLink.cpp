/*
 * Drives the real mouse through hidapi: a monitor thread scans for matching nodes at start and
 * after udev additions, opens each node once, registers its collections under small ids and
 * announces them, and announces them closed on removal or failure. Each opened node gets a Handle
 * with its own reader thread that feeds the input callback. Sends and reads find the collection by
 * id, check the report against the report kinds, and pass each result through checked(), which
 * drops a failed device. Failed handles are retired and destroyed on the monitor thread after a
 * wake.
 */
#include "service/link/HidapiLink.h"

#include "platform/Folders.h"
#include "platform/Log.h"
#include "service/link/ReportFraming.h"

#include <hidapi/hidapi.h>

#include <poll.h>
#include <cerrno>
#include <cstring>

namespace tx::service {

namespace {

// At most this many bytes are taken per read.
constexpr size_t kInputReportMax = 64;

QString errorText(hid_device* device) {
    const wchar_t* text = hid_error(device);
    return text ? QString::fromWCharArray(text) : QString();
}

// Who is at fault for a call that failed with this errno.
QString faultOf(int error) {
    // Removal-like errors are told apart from permission errors so the log names the right cause;
    // any other errno counts as no answer.
    switch (error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("no permission to use the mouse");
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ESHUTDOWN:
            return QStringLiteral("the mouse is gone");
        default:
            return QStringLiteral("the mouse did not answer");
    }
}

// A report that is not in the table of report kinds: our mistake, so
// nothing goes to the mouse.
bool refused(const char* what, const uint8_t* report, int length) {
    qCWarning(lcService).noquote()
        << QStringLiteral(
               "report id %1 with %2 bytes is not a report of the mouse: a wrong "
               "length on our side; not %3")
               .arg(length > 0 ? report[0] : -1)
               .arg(length)
               .arg(QLatin1String(what));
    return false;
}

}  // namespace

// One opened device node, shared by every collection on it; its last shared_ptr stops the reader,
// joins it and closes the device.
struct HidapiLink::Handle {
    std::string path;
    hid_device* device = nullptr;
    std::mutex mutex;  // every call but reads
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::thread reader;

    ~Handle() {
        // Set first so the reader leaves its loop within one kReadTimeoutMs read, about 50 ms,
        // before the join.
        stop = true;
        if (reader.joinable()) {
            // The reader itself may drop the last reference (from inside a
            // callback that sent a report while the node went away).
            if (reader.get_id() == std::this_thread::get_id()) {
                // A thread cannot join itself, so it is left to finish on its own.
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

HidapiLink::HidapiLink(DeviceMonitor::Factory monitors) : monitors_(std::move(monitors)) {
    if (!monitors_) {
        monitors_ = createUdevMonitor;
    }
}

HidapiLink::~HidapiLink() {
    close();
}

bool HidapiLink::mousePresent() {
    if (hid_init() != 0) {
        return false;
    }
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
    // A second registration while the thread runs returns true without a second scan.
    if (monitor_.running()) {
        return true;
    }
    if (hid_init() != 0) {
        qCWarning(lcService).noquote() << "hidapi: cannot initialise:" << errorText(nullptr);
        return false;
    }
    // Recorded so close() calls hid_exit only after a successful hid_init.
    initialised_ = true;
    watcher_ = monitors_();
    if (!watcher_) {
        // Without a watcher the thread still does its first scan and then waits only on the wake
        // descriptor.
        qCWarning(lcService) << "hidapi: no udev monitor; a mouse plugged in later is not seen";
    }
    // The raw watcher pointer stays valid because close() stops the thread before it resets
    // watcher_.
    return monitor_.start([this, watcher = watcher_.get()] { monitor(watcher); });
}

void HidapiLink::close() {
    // The thread is joined first so no scan or removal runs while the collections are torn down
    // below.
    monitor_.stop();
    watcher_.reset();
    // Tokens still queued for the window are dropped; close() announces nothing.
    unregisterWindow();
    std::vector<Collection> closing;
    {
        std::lock_guard lock(mutex_);
        closing.swap(collections_);
    }
    // Destroyed outside mutex_: each last Handle reference joins its reader, whose callback may
    // call into the link and take mutex_.
    closing.clear();  // the last owner of each handle closes it
    closeRetired();
    if (initialised_) {
        hid_exit();
        initialised_ = false;
    }
}

void HidapiLink::monitor(DeviceMonitor* watcher) {
    scan();
    while (!monitor_.stopping()) {
        pollfd fds[2] = {{monitor_.wakeFd(), POLLIN, 0}, {watcher ? watcher->fd() : -1, POLLIN, 0}};
        // Interrupted waits are retried; any other poll error ends the thread. With no watcher
        // only the wake descriptor is polled.
        if (::poll(fds, watcher ? 2 : 1, -1) < 0 && errno != EINTR) {
            break;
        }
        if (fds[0].revents) {
            // The same descriptor carries both wake() from drop() and stop(); only stop() sets
            // stopping.
            if (monitor_.stopping()) {
                break;
            }
            monitor_.clearWake();
            closeRetired();
        }
        // With no watcher fds[1] never reports events, so watcher is not used below.
        if (!(fds[1].revents & POLLIN)) {
            continue;
        }
        DeviceMonitor::Event event;
        bool added = false;
        // All waiting events are drained: removals act at once, additions are only noted.
        while (watcher->next(&event)) {
            if (event.action == DeviceMonitor::Event::Action::Add) {
                added = true;
            } else {
                removed(event.node);
            }
        }
        if (added) {
            scan();  // one scan for a burst of nodes
        }
    }
}

std::shared_ptr<HidapiLink::Handle> HidapiLink::open(const char* path) {
    // Cleared so the errno read after the call belongs to hid_open_path.
    errno = 0;
    hid_device* device = hid_open_path(path);
    const int error = errno;
    if (!device) {
        // Logged once per node; a permission problem with its fix.
        if (reported_.insert(path).second) {
            const bool permission = error == EACCES || error == EPERM;
            qCWarning(lcService).noquote()
                << QStringLiteral("cannot open the mouse at %1: %2 (%3).%4")
                       .arg(QString::fromLocal8Bit(path), faultOf(error), errorText(nullptr),
                            permission ? QStringLiteral(" Install the udev rule %1 into "
                                                        "/etc/udev/rules.d/ and re-plug the mouse")
                                             .arg(udevRulePath())
                                       : QString());
        }
        return nullptr;
    }
    reported_.erase(path);
    auto handle = std::make_shared<Handle>();
    handle->path = path;
    handle->device = device;
    return handle;
}

void HidapiLink::scan() {
    hid_device_info* devices = hid_enumerate(static_cast<uint16_t>(filter_.vendorId),
                                             static_cast<uint16_t>(filter_.productId));
    std::vector<DeviceState> opened;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<Handle>> fresh;
        // A node that failed once is not opened again for its second collection in the same scan.
        std::set<std::string> refused;  // tried once in this scan
        for (hid_device_info* info = devices; info; info = info->next) {
            if (!filter_.wants(info->usage_page) || !info->path) {
                continue;
            }
            std::shared_ptr<Handle> handle;
            bool known = false;
            for (const Collection& c : collections_) {
                // Two entries can share a path, one per usage page; the handle is reused, and
                // known turns true only when this exact usage page is already registered.
                if (c.handle->path == info->path) {
                    handle = c.handle;
                    known = known || c.usagePage == info->usage_page;
                }
            }
            if (known) {
                continue;
            }
            if (!handle) {
                handle = refused.count(info->path) ? nullptr : open(info->path);
                if (!handle) {
                    refused.insert(info->path);
                    continue;
                }
                fresh.push_back(handle);
            }
            const int id = nextId_;
            // Ids cycle 1 to 0xFFFF and skip 0: 5 becomes 6, and 0xFFFF % 0xFFFF + 1 gives 1.
            nextId_ = nextId_ % 0xFFFF + 1;
            collections_.push_back({id, info->usage, info->usage_page, handle});
            opened.push_back({1, id, info->usage, info->usage_page});
        }
        for (const auto& handle : fresh) {
            Handle* raw = handle.get();
            // Only new handles get a reader; it keeps a raw pointer, which stays valid because the
            // Handle's destructor stops and joins it.
            raw->reader = std::thread([this, raw] { readInput(*raw); });
        }
    }
    hid_free_enumeration(devices);
    // Announced after mutex_ is released, so a listener called at once can call back into the link
    // without blocking on mutex_.
    for (const DeviceState& state : opened) {
        qCInfo(lcService) << "mouse collection opened, usage page" << Qt::hex << state.usagePage;
        announce(state);
    }
}

void HidapiLink::removed(const std::string& path) {
    std::vector<Collection> gone;
    {
        std::lock_guard lock(mutex_);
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

void HidapiLink::drop(const std::shared_ptr<Handle>& handle) {
    std::vector<Collection> gone;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(collections_, [&](const Collection& c) {
            if (c.handle != handle) {
                return false;
            }
            gone.push_back(c);
            return true;
        });
        // The caller may hold the channel that the reader's callback waits
        // for: the handle is closed on the monitor thread instead.
        handle->stop = true;
        // The stop flag ends the reader's loop; the handle stays alive in retired_ until the
        // monitor thread frees it.
        retired_.push_back(handle);
    }
    monitor_.wake();
    for (const Collection& c : gone) {
        announce({0, c.id, c.usage, c.usagePage});
    }
}

void HidapiLink::closeRetired() {
    std::vector<std::shared_ptr<Handle>> retired;
    {
        std::lock_guard lock(mutex_);
        // The retired handles are released when this local vector is destroyed, outside mutex_,
        // where each destructor joins its reader.
        retired.swap(retired_);
    }
}

void HidapiLink::readInput(Handle& handle) {
    uint8_t report[kInputReportMax];
    while (!handle.stop) {
        // A timeout returns 0, so the stop flag is checked at least every kReadTimeoutMs.
        const int n = hid_read_timeout(handle.device, report, sizeof report, kReadTimeoutMs);
        if (n < 0) {
            return;  // the node went away (the monitor reports it) or failed
        }
        if (n > 0) {
            deliverInput(report, n);
        }
    }
}

std::shared_ptr<HidapiLink::Handle> HidapiLink::handleOf(int deviceId) {
    std::lock_guard lock(mutex_);
    for (const Collection& c : collections_) {
        // Only the low 16 bits name a collection: deviceId 0x10003 finds id 3.
        if (c.id == (deviceId & 0xFFFF)) {
            return c.handle;
        }
    }
    return nullptr;
}

bool HidapiLink::checked(const std::shared_ptr<Handle>& handle, const char* call, int result,
                         int expected) {
    if (result == expected) {
        return true;
    }
    const int error = errno;
    // A non-negative count is a length mismatch: logged every time, and the device is kept.
    if (result >= 0) {
        qCWarning(lcService).noquote()
            << QStringLiteral("%1 on %2 moved %3 of %4 bytes: a wrong length on our side")
                   .arg(QLatin1String(call), QString::fromStdString(handle->path))
                   .arg(result)
                   .arg(expected);
        return false;
    }
    // One warning per device: the transfer stops and the device is closed.
    if (!handle->failed.exchange(true)) {
        qCWarning(lcService).noquote()
            << QStringLiteral(
                   "%1 on %2 failed: %3 (%4); the mouse is closed until it is plugged "
                   "in again")
                   .arg(QLatin1String(call), QString::fromStdString(handle->path), faultOf(error),
                        errorText(handle->device));
    }
    drop(handle);
    return false;
}

bool HidapiLink::sendReport(int deviceId, const uint8_t* report, int length) {
    const auto handle = handleOf(deviceId);
    return handle && send(handle, report, length);  // no handle: a collection that is gone
}

bool HidapiLink::readAnswer(int deviceId, uint8_t* buffer, int length) {
    const auto handle = handleOf(deviceId);
    return handle && read(handle, buffer, length);
}

bool HidapiLink::exchange(int deviceId, const uint8_t* request, int requestLength, uint8_t* answer,
                          int answerLength) {
    const auto handle = handleOf(deviceId);
    return handle && send(handle, request, requestLength) && read(handle, answer, answerLength);
}

bool HidapiLink::send(const std::shared_ptr<Handle>& handle, const uint8_t* report, int length) {
    // An id and length pair not in kReportKinds never reaches the device.
    const ReportKind* kind = reportKindOf(report, length);
    if (!kind) {
        return refused("sent", report, length);
    }
    // The handle mutex spans only the hid call, not the check that may drop the device.
    std::unique_lock lock(handle->mutex);
    const size_t size = static_cast<size_t>(length);
    const bool feature = kind->framing == Framing::Feature;
    errno = 0;
    const int result = feature ? hid_send_feature_report(handle->device, report, size)
                               : hid_write(handle->device, report, size);
    lock.unlock();
    return checked(handle, feature ? "hid_send_feature_report" : "hid_write", result, length);
}

bool HidapiLink::read(const std::shared_ptr<Handle>& handle, uint8_t* buffer, int length) {
    // Answers come only as feature reports.
    const ReportKind* kind = reportKindOf(buffer, length);
    if (!kind || kind->framing != Framing::Feature) {
        return refused("read", buffer, length);
    }
    std::unique_lock lock(handle->mutex);
    errno = 0;
    const int result = hid_get_feature_report(handle->device, buffer, static_cast<size_t>(length));
    lock.unlock();
    return checked(handle, "hid_get_feature_report", result, length);
}

bool HidapiLink::writeConsumer(int deviceId, const uint8_t* data, int length) {
    const auto handle = handleOf(deviceId);
    if (!handle || length <= 0) {
        return false;
    }
    // An output report without report id: hidapi wants a leading zero.
    std::vector<uint8_t> report(static_cast<size_t>(length) + 1, 0);
    // 8 data bytes become a 9-byte write, and checked() then expects 9.
    std::memcpy(report.data() + 1, data, static_cast<size_t>(length));
    std::unique_lock lock(handle->mutex);
    errno = 0;
    const int result = hid_write(handle->device, report.data(), report.size());
    lock.unlock();
    return checked(handle, "hid_write", result, static_cast<int>(report.size()));
}

}  // namespace tx::service
