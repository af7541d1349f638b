// The window keeps painting while the service writes: ten DPI changes in a
// row on the performance page (real window, service and virtual mouse, the
// service taking the protocol's pauses for every write), with the window
// asked for a frame every 10 ms. The longest gap between two painted frames
// from the first change until the service has written the last one.

#include "bench/BenchSupport.h"
#include "bench/config/SuiteUnderBench.h"
#include "config/CQuenzaDlg.h"
#include "config/PerformancePage.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/SkinGlobals.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;
using namespace tx;
using bench::binDir;

namespace {

// Keeps the time of every frame the window paints.
class FrameClock : public QObject {
public:
    std::vector<bench::Clock::time_point> frames;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            frames.push_back(bench::Clock::now());
        }
        return false;
    }
};

// The longest gap between frames painted in [from, to]; the edges count as
// frames, so a window that stops painting at the end is caught too.
double longestGap(const std::vector<bench::Clock::time_point>& frames,
                  bench::Clock::time_point from, bench::Clock::time_point to) {
    double longest = 0;
    bench::Clock::time_point last = from;
    for (const auto& frame : frames) {
        if (frame < from || frame > to) {
            continue;
        }
        longest = std::max(longest, bench::ms(frame - last));
        last = frame;
    }
    return std::max(longest, bench::ms(to - last));
}

// Ten clicks on the DPI track, 30 ms apart, while frames are asked for;
// then frames go on until the service has written everything (the last
// level is in the mouse's exchange log) or 10 s have passed. The gap.
double tenChanges(config::CQuenzaDlg& window, const QString& log) {
    window.goToPage(config::kPerformancePage);
    QApplication::processEvents();
    auto& page = *static_cast<config::PerformancePage*>(window.page(config::kPerformancePage));
    controls::CPngHSliderBar& track = *page.dpiSlider();
    FrameClock clock;
    window.installEventFilter(&clock);
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &window, [&] { window.update(); });
    frames.start(10);
    const qint64 logBefore = QFile(log).size();

    const auto start = bench::Clock::now();
    for (int i = 0; i < 10; ++i) {
        const int span = std::max(1, track.maximum() - track.minimum());
        const int x = (1 + i * 3 % span) * track.width() / span;
        QTest::mouseClick(&track, Qt::LeftButton, {},
                          QPoint(std::clamp(x, 1, track.width() - 2), 2));
        const auto next = bench::Clock::now() + 30ms;
        bench::waitFor([&] { return bench::Clock::now() >= next; });
    }
    // Until the service is idle again: no new exchange for 500 ms.
    qint64 seen = QFile(log).size();
    auto quietSince = bench::Clock::now();
    bench::waitFor(
        [&] {
            const qint64 now = QFile(log).size();
            if (now != seen) {
                seen = now;
                quietSince = bench::Clock::now();
            }
            return now > logBefore && bench::Clock::now() - quietSince > 500ms;
        },
        10s);
    const auto end = quietSince;
    frames.stop();
    window.removeEventFilter(&clock);
    return longestGap(clock.frames, start, end);
}

}  // namespace

int main(int argc, char** argv) {
    bench::SuiteUnderBench suite;
    QApplication app(argc, argv);
    if (!suite.start()) {
        return 1;
    }
    controls::SkinGlobals::setProgramFolder(binDir());
    double gap = -1;
    {
        config::CQuenzaDlg window;
        window.show();
        QApplication::processEvents();
        gap = tenChanges(window, suite.exchangeLog());
    }
    suite.stop();
    std::printf("BENCH window.paint.gap %.1f ms target <= 50\n", gap);
    return gap < 0 ? 1 : 0;
}
