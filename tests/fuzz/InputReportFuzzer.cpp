// libFuzzer target: the service's handling of input reports. Any report the
// mouse may deliver (1 to 64 bytes, as one read of its collection returns)
// must be handled without fault and without a read outside the report (each
// is an exact-size heap copy), may only step the profile within range, run
// the host's function codes, and send the mouse reports of the known kinds.
#include "platform/DeadlineClock.h"
#include "service/CVelmorhidDlg.h"
#include "service/host/HostActions.h"
#include "service/link/HidLink.h"
#include "service/link/ReportFraming.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using tx::service::CVelmorhidDlg;

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The mouse's side: takes every report, answers with what the buffer holds,
// and checks that each report the service sends is one the bus can carry.
class CheckingLink : public tx::service::HidLink {
public:
    void setFilter(const tx::service::DeviceFilter&) override {}
    void close() override { unregisterWindow(); }
    bool sendReport(int, const uint8_t* report, int length) override {
        check(tx::service::reportKindOf(report, length) != nullptr);
        return true;
    }
    bool readAnswer(int, uint8_t*, int length) override {
        check(length > 0);
        return true;
    }
    bool writeConsumer(int, const uint8_t*, int length) override {
        check(length == 8);
        return true;
    }
    void input(const uint8_t* data, size_t size) {
        const std::vector<uint8_t> report(data, data + size);  // exact size
        deliverInput(report.data(), static_cast<int>(report.size()));
    }

protected:
    bool start() override { return true; }
};

class CheckingHost : public tx::service::HostActions {
public:
    void perform(uint8_t code) override {
        check((code >= 0x40 && code <= 0x48) || (code >= 0x50 && code <= 0x55));
    }
    void applyAccelerationPreset(int) override {}
};

// Waits pass at once.
class InstantClock : public tx::platform::DeadlineClock {
public:
    TimePoint now() override { return now_; }
    void sleepUntil(TimePoint deadline) override { now_ = std::max(now_, deadline); }

private:
    TimePoint now_{};
};

struct World {
    World() {
        static int argc = 1;
        static char name[] = "InputReportFuzzer";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        folder = new QTemporaryDir;
        check(folder->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
        CVelmorhidDlg::Environment env;
        env.link = &link;
        env.host = &host;
        env.clock = &clock;
        env.programFolder = folder->path() + QStringLiteral("/");
        env.configHome = folder->path() + QStringLiteral("/config");
        env.startTray = [] {};
        env.newMacroBase = [] { return QStringLiteral("Macro"); };
        env.listen = false;
        env.postToCompanion = [](const char*, uint32_t) {};
        window = new CVelmorhidDlg(env);
        check(window->create() == 0);
    }

    QCoreApplication* app;
    QTemporaryDir* folder;
    CheckingLink link;
    CheckingHost host;
    InstantClock clock;
    CVelmorhidDlg* window;
};

World& world() {
    static World* w = new World;  // kept to the end: the fuzzer exits without tearing down
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kLongestRead = 64;
    if (size == 0 || size > kLongestRead) {
        return 0;
    }
    World& w = world();
    w.link.input(data, size);
    const int profile = w.window->currentProfile();
    check(profile >= 0 && profile < tx::common::MouseSettings::kProfiles);
    return 0;
}
