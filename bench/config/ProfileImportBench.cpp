// Import of a profile file against the real service and the virtual mouse:
// from the start of the import to the first report of the full upload that
// follows it. The import reads and rewrites the profile file and saves the
// settings before it asks for the upload, so its budget is a fixed 5 ms on
// top of one settings load and one save, both measured here on the same file.

#include "bench/BenchSupport.h"
#include "bench/config/SuiteUnderBench.h"
#include "bench/config/WindowUnderBench.h"
#include "common/MouseSettings.h"
#include "config/CQuenzaDlg.h"
#include "config/ProfileActions.h"
#include "config/ServiceSender.h"

#include <QApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tx;
using bench::Clock;
using bench::median;
using bench::ms;

namespace {

constexpr size_t kRounds = 9;

double nowMs() {
    return ms(Clock::now().time_since_epoch());
}

// The time of the first report the virtual mouse logged at or after `since`
// (its log clock is the monotonic clock in ms), or -1.
double firstReportAfter(const QString& log, double since) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 4 && parts[1] == "send" && parts[0].toDouble() >= since) {
            return parts[0].toDouble();
        }
    }
    return -1;
}

struct LoadSave {
    double load;
    double save;
};

// One settings load and one save of `path`, medians over a few rounds.
LoadSave settingsFigures(const QString& path) {
    std::vector<double> loads, saves;
    auto settings = std::make_unique<common::MouseSettings>();
    for (int round = 0; round < 15; ++round) {
        auto t0 = Clock::now();
        settings->setDefaults();
        settings->load(path, 0);
        loads.push_back(ms(Clock::now() - t0));
        settings->leftCount = round + 1;  // a real change every time
        t0 = Clock::now();
        settings->save(path);
        saves.push_back(ms(Clock::now() - t0));
    }
    return {median(loads), median(saves)};
}

}  // namespace

int main(int argc, char** argv) {
    bench::SuiteUnderBench suite;
    QApplication app(argc, argv);
    if (!suite.start()) {
        return 1;
    }
    const QString profileFile = suite.userFolder() + QStringLiteral("/Game.prof");
    QFile::copy(suite.settingsPath(), profileFile);

    std::vector<double> imports;
    {
        bench::WindowUnderBench window;
        config::ProfileActions actions(*window);
        for (size_t round = 0; round < kRounds; ++round) {
            // The window queues the upload and does not wait for it: each
            // import starts with the previous upload finished, so the first
            // report after the start is this import's own.
            window->serviceSender().flush();
            const double started = nowMs();
            actions.importFile(profileFile);
            double first = -1;
            bench::waitFor(
                [&] { return (first = firstReportAfter(suite.exchangeLog(), started)) >= 0; },
                std::chrono::seconds(5));
            if (first >= 0) {
                imports.push_back(first - started);
            }
        }
    }
    const LoadSave reference = settingsFigures(profileFile);
    suite.stop();
    if (imports.size() != kRounds) {
        std::fprintf(stderr, "%zu of %zu imports did not reach the virtual mouse\n",
                     kRounds - imports.size(), kRounds);
        return 1;
    }
    const double limit = 5.0 + reference.load + reference.save;
    std::printf("INFO config.import.settings_load %.3f ms\n", reference.load);
    std::printf("INFO config.import.settings_save %.3f ms\n", reference.save);
    std::printf("BENCH config.import.first_report %.2f ms target <= %.2f\n", median(imports),
                limit);
    return 0;
}
