// The real hidapi link over the hidapi double: one report exchange through
// the link against the double's own calls made directly in the same run, and
// the time from a device node's arrival to the first request of the
// read-back.
#include "bench/BenchSupport.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "platform/DeadlineClock.h"
#include "platform/MessageReceiver.h"
#include "service/CVelmorhidDlg.h"
#include "service/host/HostActions.h"
#include "service/link/HidapiLink.h"
#include "tests/support/hidapi/HidapiDouble.h"

#include <hidapi/hidapi.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace tx;
using tx::bench::Clock;
using tx::bench::median;
using tx::bench::waitFor;

namespace {

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Keeps the service's waits out of the figure: its pauses take no time.
class NoWaitClock : public platform::DeadlineClock {
public:
    TimePoint now() override { return Clock::now(); }
    void sleepUntil(TimePoint) override {}
};

class NoHostActions : public service::HostActions {
public:
    void perform(uint8_t) override {}
    void applyAccelerationPreset(int) override {}
};

// Takes the link's announcements; keeps the device ids of opened collections.
class Collections : public QObject, public platform::MessageReceiver {
public:
    explicit Collections(service::HidLink& link) : MessageReceiver(this) {
        messageMap().bind(msg::kDeviceState, [this, &link](int64_t, int64_t token) -> int64_t {
            service::DeviceState state{};
            if (link.takeNotification(token, &state) && state.state == 1) {
                ids.push_back(state.deviceId);
            }
            return 0;
        });
    }
    std::vector<int> ids;
};

// Rounds alternate between the double called directly and the link, so
// drift in the machine's speed hits both alike.
bool benchExchange(double* linkMedian, double* doubleMedian) {
    hiddouble::reset();
    service::HidapiLink link(hiddouble::monitors());
    Collections window(link);
    hiddouble::attach("/dev/hidraw-bench", {service::kVendorUsagePage});
    if (!link.registerWindow(&window, msg::kDeviceState) ||
        !waitFor([&] { return window.ids.size() == 1; })) {
        std::fprintf(stderr, "the link did not open the double\n");
        return false;
    }
    const int id = window.ids[0];
    hid_device* direct = hid_open_path("/dev/hidraw-bench");
    uint8_t request[16] = {2, 0xF2, 0x2C, 0, 1};
    uint8_t answer[16] = {2, 0xF2};
    std::vector<double> viaLink, viaDouble;
    for (int round = 0; round < 40; ++round) {
        hiddouble::clearRecords();
        for (int i = 0; i < 250; ++i) {
            const auto t0 = Clock::now();
            hid_send_feature_report(direct, request, sizeof request);
            hid_get_feature_report(direct, answer, sizeof answer);
            viaDouble.push_back(micros(Clock::now() - t0));
        }
        for (int i = 0; i < 250; ++i) {
            const auto t0 = Clock::now();
            link.exchange(id, request, sizeof request, answer, sizeof answer);
            viaLink.push_back(micros(Clock::now() - t0));
        }
    }
    hid_close(direct);
    link.close();
    *linkMedian = median(viaLink);
    *doubleMedian = median(viaDouble);
    return true;
}

// From the node's arrival (the monitor's add) to the read-back's first
// request, for a service window on the link.
bool benchArrival(double* arrivalMedian) {
    hiddouble::reset();
    QTemporaryDir config(QStringLiteral("/tmp/tx-bench-XXXXXX"));
    QDir().mkpath(config.path() + "/TX90R4/GamingMouse");
    common::ProfileFile(config.path() + "/TX90R4/GamingMouse/Mouse.ini")
        .WriteInt("Setting", "TrayEnabled", 0);
    service::HidapiLink link(hiddouble::monitors());
    NoWaitClock clock;
    NoHostActions host;
    service::CVelmorhidDlg::Environment env;
    env.link = &link;
    env.host = &host;
    env.clock = &clock;
    env.programFolder = config.path() + "/";
    env.configHome = config.path();
    env.startTray = [] {};
    env.newMacroBase = [] { return QStringLiteral("Macro"); };
    env.listen = false;
    service::CVelmorhidDlg window(env);
    if (window.create() != 0) {
        return false;
    }
    std::vector<double> arrival;
    for (int i = 0; i < 15; ++i) {
        const size_t before = hiddouble::records().size();
        const auto t0 = Clock::now();
        hiddouble::attach("/dev/hidraw-bench",
                          {service::kConsumerUsagePage, service::kVendorUsagePage});
        if (!waitFor([&] { return window.devices().size() == 2 * (i + 1u); })) {
            std::fprintf(stderr, "the service did not see the double arrive\n");
            return false;
        }
        const auto records = hiddouble::records();
        const auto first =
            std::find_if(records.begin() + static_cast<std::ptrdiff_t>(before), records.end(),
                         [](const auto& r) { return r.call == hiddouble::Call::SendFeature; });
        if (first == records.end()) {
            std::fprintf(stderr, "the service did not read the double back\n");
            return false;
        }
        arrival.push_back(micros(first->at - t0) / 1000);
        hiddouble::detach("/dev/hidraw-bench");
        waitFor([] { return hiddouble::openHandles() == 0; });
    }
    window.destroy();
    *arrivalMedian = median(arrival);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir runtime(QStringLiteral("/tmp/tx-bench-XXXXXX"));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    double viaLink = 0, viaDouble = 0, arrival = 0;
    if (!benchExchange(&viaLink, &viaDouble) || !benchArrival(&arrival)) {
        return 1;
    }
    std::printf("INFO hidapi.double.exchange.median %.3f us\n", viaDouble);
    std::printf("BENCH hidapi.exchange.median %.3f us target <= %.3f\n", viaLink, 1.5 * viaDouble);
    std::printf("BENCH hidapi.exchange.ratio %.2f x target <= 1.5\n", viaLink / viaDouble);
    // The read-back's first request is the begin of its bracket: no wait
    // comes before it.
    std::printf("BENCH hidapi.arrival.first_request %.2f ms target <= 50\n", arrival);
    return 0;
}
