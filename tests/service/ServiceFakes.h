#pragma once

// Stand-ins for the service's outside world: a HID link whose mouse is the
// virtual mouse's memory, recording host actions and a configuration window
// that records what reaches it. The clock is tests/support's ManualClock.

#include "ManualClock.h"
#include "VirtualMouse.h"
#include "platform/DeadlineClock.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"
#include "service/host/HostActions.h"
#include "service/link/HidLink.h"

#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace tx::test {

// One call of the link, as the mouse would see it.
struct LinkCall {
    enum Op { Send, Read, Consumer } op;
    int deviceId;
    std::vector<uint8_t> bytes;  // Read: the answer

    std::string hex() const { return vmouse::VirtualMouse::hex(bytes.data(), bytes.size()); }
    bool operator==(const LinkCall&) const = default;
};

class FakeMouseLink : public service::HidLink {
public:
    static constexpr int kConsumerId = 0x21;
    static constexpr int kVendorId = 0x22;

    bool accept = true;         // what registration answers
    bool virtualMouse = false;  // what servesVirtualMouse() answers
    vmouse::VirtualMouse mouse;
    std::vector<LinkCall> calls;
    int closes = 0;
    // Called after each report sent, with the number of reports sent so far
    // (another program's write in the middle of a transfer, say).
    std::function<void(size_t)> afterSend;
    // When non-zero: the report sent as call number failAt fails (a report
    // the bus dropped).
    size_t failAt = 0;

    void setFilter(const service::DeviceFilter&) override {}
    bool servesVirtualMouse() const override { return virtualMouse; }
    void close() override {
        ++closes;
        unregisterWindow();
    }
    bool sendReport(int id, const uint8_t* report, int length) override {
        std::unique_lock lock(mutex_);
        calls.push_back({LinkCall::Send, id, {report, report + length}});
        const size_t sent = calls.size();
        if (id == kVendorId && (failAt == 0 || sent != failAt)) {
            mouse.receiveReport(report, static_cast<size_t>(length));
        }
        lock.unlock();
        if (afterSend) {
            afterSend(sent);
        }
        std::this_thread::yield();  // room for another thread's call, as a bus has
        return failAt == 0 || sent != failAt;
    }
    bool readAnswer(int id, uint8_t* buffer, int length) override {
        std::lock_guard lock(mutex_);
        if (id == kVendorId) {
            const auto answer = mouse.answer(buffer, static_cast<size_t>(length));
            std::copy(answer.begin(), answer.end(), buffer);
        }
        calls.push_back({LinkCall::Read, id, {buffer, buffer + length}});
        return true;
    }
    bool writeConsumer(int id, const uint8_t* data, int length) override {
        std::lock_guard lock(mutex_);
        calls.push_back({LinkCall::Consumer, id, {data, data + length}});
        if (id == kConsumerId) {
            mouse.receiveConsumer(data, static_cast<size_t>(length));
        }
        return true;
    }

    // Both collections announced as opened (consumer first), or closed.
    void plug() {
        announce({1, kConsumerId, 1, service::kConsumerUsagePage});
        announce({1, kVendorId, 1, service::kVendorUsagePage});
    }
    void unplug() {
        announce({0, kConsumerId, 1, service::kConsumerUsagePage});
        announce({0, kVendorId, 1, service::kVendorUsagePage});
    }
    void announceOne(const service::DeviceState& state) { announce(state); }
    void input(const std::vector<uint8_t>& report) {
        deliverInput(report.data(), static_cast<int>(report.size()));
    }

    std::vector<LinkCall> sends() const {
        std::vector<LinkCall> out;
        for (const auto& c : calls) {
            if (c.op == LinkCall::Send) {
                out.push_back(c);
            }
        }
        return out;
    }
    // Hex of every report sent, in order.
    std::vector<std::string> sentHex() const {
        std::vector<std::string> out;
        for (const auto& c : sends()) {
            out.push_back(c.hex());
        }
        return out;
    }

protected:
    bool start() override { return accept; }

private:
    std::mutex mutex_;
};

class RecordingHostActions : public service::HostActions {
public:
    void perform(uint8_t code) override {
        std::lock_guard lock(mutex_);
        performed.push_back(code);
    }
    void applyAccelerationPreset(int acceleration) override { presets.push_back(acceleration); }
    std::vector<int> codes() {
        std::lock_guard lock(mutex_);
        return performed;
    }
    std::vector<int> performed;
    std::vector<int> presets;

private:
    std::mutex mutex_;
};

// A window with a title that records the messages it receives.
class RecordingWindow : public QObject, public platform::MessageReceiver {
public:
    using Message = std::tuple<uint32_t, int64_t, int64_t>;

    explicit RecordingWindow(const char* title) : MessageReceiver(this), endpoint_(title, this) {
        endpoint_.listen();
    }
    int64_t windowProc(uint32_t message, int64_t wParam, int64_t lParam) override {
        (message == setAside && setAside != 0 ? setAsideReceived : received)
            .emplace_back(message, wParam, lParam);
        return 0;
    }
    // What arrived so far (posted messages need the event loop).
    const std::vector<Message>& messages() {
        QCoreApplication::processEvents();
        return received;
    }
    std::vector<Message> received;
    // Messages of this number are kept apart, so the lists of the others
    // stay as they are.
    uint32_t setAside = 0;
    std::vector<Message> setAsideReceived;

private:
    platform::WindowEndpoint endpoint_;
};

}  // namespace tx::test
