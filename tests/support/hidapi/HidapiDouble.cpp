/*
 * Implements hidapi's C functions over one in-process bus, so a test build of the HID link talks
 * to a modelled mouse. The bus is a function-local static guarded by one mutex. It holds the
 * attached nodes with their usage pages, open denials, open handles, live monitors, the virtual
 * mouse, a record of calls and a fault countdown. Test-side functions such as attach, detach,
 * input and failAfter change the bus and wake readers or monitors. The hidapi functions record
 * each call and check for faults and node pages. They then pass reports to the virtual mouse or
 * hand out queued input.
 */
#include "tests/support/hidapi/HidapiDouble.h"

#include <hidapi/hidapi.h>

#include <sys/eventfd.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>

// The opaque handle type hidapi declares; each hid_open_path makes one, which owns its queue of
// input reports not yet read.
struct hid_device_ {
    std::string node;
    int error = 0;  // the last failure's errno
    std::deque<std::vector<uint8_t>> inputs;
};

namespace tx::hiddouble {

namespace {

using service::DeviceMonitor;
using Event = DeviceMonitor::Event;

// A node handles feature reports, non-zero output reports and input only if it carries
// kVendorPage; an output report whose first byte is 0 needs kConsumerPage instead.
constexpr uint16_t kVendorPage = 0xFFA0;
constexpr uint16_t kConsumerPage = 0x0C;

class FakeMonitor;

struct Bus {
    std::mutex mutex;
    std::condition_variable inputArrived;
    std::map<std::string, std::vector<uint16_t>> nodes;
    // The errno that opening each node fails with; detach() clears the node's entry.
    std::map<std::string, int> denied;
    // Every handle opened and not yet closed; input() copies reports into these.
    std::set<hid_device*> handles;
    std::set<FakeMonitor*> monitors;
    vmouse::VirtualMouse mouse;
    std::vector<Record> records;
    int failAfter = -1;  // report calls left before failing; -1: never
    int failError = 0;
    // Threads blocked in hid_read_timeout, reported by readersWaiting().
    int readers = 0;
    // The error of the last hid_open_path, which hid_error(nullptr) reports.
    int globalError = 0;
};

Bus& bus() {
    // Built on first use and shared by all threads and tests; reset() clears its contents but not
    // the handles or monitors.
    static Bus b;
    return b;
}

class FakeMonitor : public DeviceMonitor {
public:
    // Nonblocking, so next() can read the counter when it is already zero without blocking.
    FakeMonitor() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        std::lock_guard lock(bus().mutex);
        bus().monitors.insert(this);
    }
    ~FakeMonitor() override {
        std::lock_guard lock(bus().mutex);
        bus().monitors.erase(this);
        ::close(fd_);
    }
    int fd() const override { return fd_; }
    bool next(Event* event) override {
        std::lock_guard lock(bus().mutex);
        // With an empty queue the counter is drained, so fd() stops polling readable; while events
        // are queued it stays set from push(), and a zero counter makes the read fail at once.
        if (events_.empty()) {
            uint64_t count;
            (void)::read(fd_, &count, sizeof count);
            return false;
        }
        *event = events_.front();
        events_.pop_front();
        return true;
    }
    // Called with the bus locked.
    void push(Event event) {
        events_.push_back(std::move(event));
        // Each event adds one to the counter, which wakes anyone polling fd().
        const uint64_t one = 1;
        (void)::write(fd_, &one, sizeof one);
    }

private:
    int fd_;
    std::deque<Event> events_;
};

void notify(Bus& b, Event::Action action, const std::string& node) {
    // The caller holds the bus mutex, as push() requires.
    for (FakeMonitor* m : b.monitors) {
        m->push({action, node});
    }
}

// False for a detached node as well as for a page the node lacks.
bool carries(const Bus& b, const std::string& node, uint16_t page) {
    const auto it = b.nodes.find(node);
    return it != b.nodes.end() &&
           std::find(it->second.begin(), it->second.end(), page) != it->second.end();
}

// -1 with errno set when the call fails; 0 when it may go on.
int fault(Bus& b, hid_device* device) {
    int error = 0;
    // A detached node fails first with ENODEV. Next comes the countdown: at 0 every call fails
    // with failError, and above 0 the call spends one. E.g. failAfter(2, EIO) lets two report
    // calls pass, and the third and later ones get EIO.
    if (!b.nodes.count(device->node)) {
        error = ENODEV;
    } else if (b.failAfter == 0) {
        error = b.failError;
    } else if (b.failAfter > 0) {
        --b.failAfter;
    }
    // A passing call clears the handle's error, so hid_error then returns nullptr.
    device->error = error;
    errno = error;
    return error ? -1 : 0;
}

// Unlike fault(), sets the given error without checks; report calls use it after fault() has
// passed.
int fail(hid_device* device, int error) {
    device->error = error;
    errno = error;
    return -1;
}

}  // namespace

// Open handles, their queued input, the monitors and the reader count are left as they are.
void reset() {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.nodes.clear();
    b.denied.clear();
    b.mouse = vmouse::VirtualMouse();
    b.records.clear();
    b.failAfter = -1;
    b.failError = 0;
    b.globalError = 0;
}

void attach(const std::string& node, const std::vector<uint16_t>& usagePages) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.nodes[node] = usagePages;
    notify(b, Event::Action::Add, node);
}

void detach(const std::string& node) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    // Without the node, fault() and hid_read_timeout give ENODEV on its open handles; the notify
    // below lets blocked reads see this at once.
    b.nodes.erase(node);
    b.denied.erase(node);
    // Any fault countdown ends with the node too.
    b.failAfter = -1;
    notify(b, Event::Action::Remove, node);
    b.inputArrived.notify_all();
}

void denyOpen(const std::string& node, int error) {
    std::lock_guard lock(bus().mutex);
    bus().denied[node] = error;
}

void failAfter(int calls, int error) {
    std::lock_guard lock(bus().mutex);
    bus().failAfter = calls;
    bus().failError = error;
    // Wakes readers, so a countdown set to 0 ends blocked reads with the error.
    bus().inputArrived.notify_all();
}

void input(const std::vector<uint8_t>& report) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    // Each open handle on a node with the vendor page gets its own copy; handles on other nodes
    // get nothing.
    for (hid_device* device : b.handles) {
        if (carries(b, device->node, kVendorPage)) {
            device->inputs.push_back(report);
        }
    }
    b.inputArrived.notify_all();
}

vmouse::VirtualMouse::Memory memory() {
    std::lock_guard lock(bus().mutex);
    return bus().mouse.memory();
}

void setMemory(const vmouse::VirtualMouse::Memory& memory) {
    std::lock_guard lock(bus().mutex);
    bus().mouse.setMemory(memory);
}

std::vector<Record> records() {
    std::lock_guard lock(bus().mutex);
    return bus().records;
}

void clearRecords() {
    std::lock_guard lock(bus().mutex);
    bus().records.clear();
}

int count(Call call) {
    std::lock_guard lock(bus().mutex);
    return static_cast<int>(std::count_if(bus().records.begin(), bus().records.end(),
                                          [&](const Record& r) { return r.call == call; }));
}

int openHandles() {
    std::lock_guard lock(bus().mutex);
    return static_cast<int>(bus().handles.size());
}

int readersWaiting() {
    std::lock_guard lock(bus().mutex);
    return bus().readers;
}

service::DeviceMonitor::Factory monitors() {
    // Each call of the factory makes a new monitor, registered on the bus until it is destroyed.
    return [] { return std::make_unique<FakeMonitor>(); };
}

}  // namespace tx::hiddouble

using namespace tx::hiddouble;

extern "C" {

int hid_init(void) {
    return 0;
}

int hid_exit(void) {
    return 0;
}

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.records.push_back({Call::Enumerate, {}, {}});
    // Only this one vendor and product pair gets entries; any other pair records the call and
    // returns an empty list.
    if (vendor_id != 0x04D9 || product_id != 0xF309) {
        return nullptr;
    }
    hid_device_info* first = nullptr;
    hid_device_info** tail = &first;
    // One entry per node and usage page, in node-name order, so a node with two pages appears
    // twice with the same path; the entries are freed through hid_free_enumeration.
    for (const auto& [node, pages] : b.nodes) {
        for (uint16_t page : pages) {
            auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
            info->path = strdup(node.c_str());
            info->vendor_id = vendor_id;
            info->product_id = product_id;
            info->usage_page = page;
            info->usage = 1;
            *tail = info;
            tail = &info->next;
        }
    }
    return first;
}

void hid_free_enumeration(hid_device_info* devs) {
    while (devs) {
        hid_device_info* next = devs->next;
        std::free(devs->path);
        std::free(devs);
        devs = next;
    }
}

hid_device* hid_open_path(const char* path) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.records.push_back({Call::Open, path, {}});
    const auto denied = b.denied.find(path);
    // A denial wins over presence, and an unknown path gives ENOENT; the result also stays for
    // hid_error(nullptr).
    b.globalError = denied != b.denied.end() ? denied->second : b.nodes.count(path) ? 0 : ENOENT;
    if (b.globalError) {
        errno = b.globalError;
        return nullptr;
    }
    auto* device = new hid_device;
    device->node = path;
    b.handles.insert(device);
    return device;
}

void hid_close(hid_device* dev) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    // The close is recorded and the handle freed; dev must not be used afterwards.
    b.records.push_back({Call::Close, dev->node, {}});
    b.handles.erase(dev);
    delete dev;
}

int hid_send_feature_report(hid_device* dev, const unsigned char* data, size_t length) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    // Recorded before the fault checks, so failed sends also appear in records() with their bytes.
    b.records.push_back({Call::SendFeature, dev->node, {data, data + length}});
    if (fault(b, dev) < 0) {
        return -1;
    }
    if (!carries(b, dev->node, kVendorPage)) {
        return fail(dev, EPIPE);  // no such report on this node
    }
    b.mouse.receiveReport(data, length);
    return static_cast<int>(length);
}

int hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    if (fault(b, dev) < 0) {
        // Failed gets are recorded without bytes; a successful one records the answer as it was
        // placed in the buffer.
        b.records.push_back({Call::GetFeature, dev->node, {}});
        return -1;
    }
    if (!carries(b, dev->node, kVendorPage)) {
        b.records.push_back({Call::GetFeature, dev->node, {}});
        return fail(dev, EPIPE);
    }
    const auto answer = b.mouse.answer(data, length);
    // The answer is cut to the buffer; a shorter answer leaves the rest of data as the caller
    // filled it, and length is still returned.
    std::copy_n(answer.begin(), std::min(answer.size(), length), data);
    b.records.push_back({Call::GetFeature, dev->node, {data, data + length}});
    return static_cast<int>(length);
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.records.push_back({Call::Write, dev->node, {data, data + length}});
    if (fault(b, dev) < 0) {
        return -1;
    }
    // An empty write fails with EINVAL before its first byte is read.
    if (length == 0) {
        return fail(dev, EINVAL);
    }
    // A leading zero marks a consumer report, which the mouse gets without that byte, e.g. {0, 5,
    // 6} passes {5, 6} to receiveConsumer.
    const bool consumer = data[0] == 0;
    if (!carries(b, dev->node, consumer ? kConsumerPage : kVendorPage)) {
        return fail(dev, EPIPE);
    }
    if (consumer) {
        b.mouse.receiveConsumer(data + 1, length - 1);
    } else {
        b.mouse.receiveReport(data, length);
    }
    return static_cast<int>(length);
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
    Bus& b = bus();
    std::unique_lock lock(b.mutex);
    // Counted while waiting, so tests can tell that a reader is blocked before they send input or
    // detach.
    ++b.readers;
    const auto ready = [&] {
        // Wakes for queued input, for the node going away, or for the countdown reaching 0.
        return !dev->inputs.empty() || !b.nodes.count(dev->node) || b.failAfter == 0;
    };
    // A negative timeout waits without limit, as in hidapi; 0 checks only once.
    if (milliseconds < 0) {
        b.inputArrived.wait(lock, ready);
    } else {
        b.inputArrived.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    }
    --b.readers;
    // Removal comes before a fault, and both come before queued input, which then stays queued.
    if (!b.nodes.count(dev->node)) {
        return fail(dev, ENODEV);
    }
    if (b.failAfter == 0) {
        return fail(dev, b.failError);
    }
    // A timeout with nothing queued returns 0, hidapi's no-data result.
    if (dev->inputs.empty()) {
        return 0;
    }
    const auto report = std::move(dev->inputs.front());
    dev->inputs.pop_front();
    // A report longer than the buffer is cut; only the copied bytes are returned and recorded, and
    // the rest is dropped.
    const size_t n = std::min(report.size(), length);
    std::copy_n(report.begin(), n, data);
    b.records.push_back({Call::Read, dev->node, {report.begin(), report.begin() + n}});
    return static_cast<int>(n);
}

const wchar_t* hid_error(hid_device* dev) {
    // thread_local keeps the returned pointer valid until this thread calls again.
    static thread_local std::wstring text;
    // A null device reports the last hid_open_path failure.
    const int error = dev ? dev->error : bus().globalError;
    // No error gives nullptr rather than an empty string.
    if (error == 0) {
        return nullptr;
    }
    const char* message = std::strerror(error);
    // Each char is widened to one wchar_t.
    text.assign(message, message + std::strlen(message));
    return text.c_str();
}

}  // extern "C"
