// The performance and lighting pages: from the release of the DPI slider's
// thumb to the last report that changes the virtual mouse's memory (real
// window, service and virtual mouse), against the pause the protocol
// prescribes before that report; and one repaint of the colour selector
// while its hue strip is dragged.

#include "bench/BenchSupport.h"
#include "bench/config/SuiteUnderBench.h"
#include "bench/config/WindowUnderBench.h"
#include "config/CQuenzaDlg.h"
#include "config/LightingPage.h"
#include "config/PerformancePage.h"
#include "config/ServiceSender.h"
#include "config/controls/COwnColorSelect.h"
#include "config/controls/CPngHSliderBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;
using namespace tx;
using bench::median;
using bench::waitFor;

namespace {

// The begin bracket's pause comes before the stage entries are written;
// the end bracket's pause follows the last of them.
constexpr double kPrescribedMs = 100.0;

double nowMs() {
    return bench::ms(bench::Clock::now().time_since_epoch());
}

// The time (the virtual mouse's log clock: the monotonic clock in ms) of
// the last memory write (command 0xF3) logged after `since`, or -1.
double lastWriteAfter(const QString& log, double since) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    double last = -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 4 && parts[1] == "send" && parts[3].mid(2, 2) == "F3") {
            const double at = parts[0].toDouble();
            if (at >= since) {
                last = at;
            }
        }
    }
    return last;
}

// Drags the DPI thumb to the far end (right or left) and releases it; the
// milliseconds from the release to the last memory write.
double dragAndRelease(config::PerformancePage& page, const QString& log, bool right) {
    controls::CPngHSlider& thumb = page.dpiSlider()->thumb();
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(&thumb, QPoint(right ? 2000 : -2000, 2));
    const double released = nowMs();
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(2, 2));
    // Thumb -> track -> window, whose handler saves the level and queues
    // 0x516 for the service.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    double last = -1;
    waitFor([&] { return (last = lastWriteAfter(log, released)) >= 0; }, 5s);
    return last < 0 ? -1 : last - released;
}

std::vector<double> benchDpiWrite(config::CQuenzaDlg& window, const QString& log) {
    window.goToPage(config::kPerformancePage);
    QApplication::processEvents();
    auto& page = *static_cast<config::PerformancePage*>(window.page(config::kPerformancePage));
    std::vector<double> times;
    for (int round = 0; round < 12; ++round) {
        // The window does not wait for the service: each release is
        // measured from an idle service, as after a user's pause, and not
        // behind the previous change's closing pause.
        window.serviceSender().flush();
        const double t = dragAndRelease(page, log, round % 2 == 0);
        if (t >= 0) {
            times.push_back(t);
        }
    }
    return times;
}

std::vector<double> benchSelectorRepaint(config::CQuenzaDlg& window) {
    window.goToPage(config::kLightingPage);
    QApplication::processEvents();
    auto& page = *static_cast<config::LightingPage*>(window.page(config::kLightingPage));
    controls::COwnColorSelect& selector = *page.colourSelector();
    QTest::mousePress(&selector, Qt::LeftButton, {}, QPoint(205, 2));
    std::vector<double> times;
    for (int i = 0; i < 400; ++i) {
        QTest::mouseMove(&selector, QPoint(205, 2 + i % 190));
        QElapsedTimer clock;
        clock.start();
        selector.repaint();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, QPoint(205, 100));
    QApplication::processEvents();
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    bench::SuiteUnderBench suite;
    QApplication app(argc, argv);
    if (!suite.start()) {
        return 1;
    }
    const QString log = suite.exchangeLog();

    int status = 0;
    {
        bench::WindowUnderBench window;
        const std::vector<double> repaint = benchSelectorRepaint(*window);
        const std::vector<double> dpi = benchDpiWrite(*window, log);
        if (dpi.empty()) {
            std::fprintf(stderr, "no DPI write reached the virtual mouse\n");
            status = 1;
        }
        const double dpiMedian = median(dpi);
        std::printf("INFO config.dpi_release.prescribed %.1f ms\n", kPrescribedMs);
        std::printf("BENCH config.dpi_release.wall %.1f ms target <= %.1f\n", dpiMedian,
                    1.05 * kPrescribedMs);
        std::printf("BENCH config.dpi_release.ratio %.3f x target <= 1.05\n",
                    dpiMedian / kPrescribedMs);
        std::printf("BENCH config.selector_repaint.median %.2f ms target <= 2\n", median(repaint));
    }
    suite.stop();
    return status;
}
