// Latency from an input report handed to the service's callback (a host
// action code in byte 2) to its first injected key event, and the total time
// of a chord (prescribed: 150 ms, kept as deadlines). Keys go through
// XTest into a private Xvfb that this benchmark starts, so the figure includes
// the real injection; without Xvfb they go to the recording backend.
#include "RecordingKeyInjector.h"
#include "bench/BenchSupport.h"
#include "common/ButtonFunction.h"
#include "platform/DeadlineClock.h"
#include "service/CVelmorhidDlg.h"
#include "service/host/DesktopHostActions.h"
#include "service/host/XTestKeyInjector.h"
#include "service/link/HidBackend.h"
#include "service/link/HidLink.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace tx::service;
using tx::platform::SteadyClock;

namespace {

constexpr int kRounds = 30;
constexpr double kPrescribedMs = 150.0;

// Stamps the moment each event has been handed over by the real injector.
class TimingInjector : public KeyInjector {
public:
    explicit TimingInjector(KeyInjector& inner, std::vector<Clock::time_point>& stamps)
        : inner_(inner), stamps_(stamps) {}
    void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) override {
        inner_.keybdEvent(vk, scan, flags, extra);
        stamps_.push_back(Clock::now());
    }

private:
    KeyInjector& inner_;
    std::vector<Clock::time_point>& stamps_;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    unsetenv("DISPLAY");
    QCoreApplication app(argc, argv);
    const pid_t xvfb = tx::bench::startXvfb();
    std::unique_ptr<KeyInjector> real = xvfb ? XTestKeyInjector::create() : nullptr;
    SteadyClock recordingClock;
    RecordingKeyInjector recording(recordingClock);
    KeyInjector& inner = real ? *real : recording;
    std::printf("keys through %s\n", real ? "XTest (private Xvfb)" : "the recording backend");
    std::vector<Clock::time_point> stamps;
    DesktopHostActions actions(std::make_unique<TimingInjector>(inner, stamps),
                               std::make_unique<SteadyClock>(), nullptr);

    // The service window as calvane builds it, on a link that is never
    // started (no mouse is needed to hand it a report).
    const QTemporaryDir configHome;
    const std::unique_ptr<HidLink> link = HidBackend::create(HidBackend::Kind::Virtual);
    CVelmorhidDlg::Environment env;
    env.link = link.get();
    env.host = &actions;
    env.configHome = configHome.path();
    env.listen = false;
    CVelmorhidDlg window(std::move(env));
    const uint8_t report[9] = {0x01, 0xFF, tx::common::kCodeSelectAll};

    std::vector<double> firstKeyUs, totalMs;
    for (int round = 0; round < kRounds; ++round) {
        stamps.clear();
        const Clock::time_point request = Clock::now();
        window.onInputReport(1, report, sizeof report);
        firstKeyUs.push_back(ms(stamps.front() - request) * 1000.0);
        totalMs.push_back(ms(stamps.back() - request));
    }
    const double worstMs = *std::max_element(totalMs.begin(), totalMs.end());
    const double worstDeviation = std::max(
        worstMs - kPrescribedMs, kPrescribedMs - *std::min_element(totalMs.begin(), totalMs.end()));

    std::printf("BENCH host_report_to_first_key_median %.1f us target <= 1000\n",
                median(firstKeyUs));
    std::printf("BENCH host_chord_total_median %.2f ms target <= 153\n", median(totalMs));
    std::printf("BENCH host_chord_total_worst_deviation %.2f %% target <= 2\n",
                worstDeviation / kPrescribedMs * 100.0);

    real.reset();
    if (xvfb) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return 0;
}
