// The configuration window's speed, offscreen, in this process with private
// folders: from making the window to its first painted frame, and a full
// repaint of the main window.

#include "bench/config/WindowUnderBench.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// Sees the window's first paint event; the frame is out once the event
// loop has handled it (the face, then the controls over it).
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget& window) { window.installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// Milliseconds from making the window to its first painted frame; -1 when
// none came within 10 s.
double makeToFirstFrame() {
    QElapsedTimer clock;
    clock.start();
    tx::config::CQuenzaDlg window(tx::bench::WindowUnderBench::environment());
    FirstFrame frame(window);
    window.show();
    while (!frame.painted && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return frame.painted ? static_cast<double>(clock.nsecsElapsed()) / 1e6 : -1;
}

tx::config::CQuenzaDlg* window = nullptr;
std::vector<double> repaintTimes;

// One full repaint: the face of the current page and every visible control.
void BM_FullRepaint(benchmark::State& state) {
    window->goToPage(static_cast<int>(state.range(0)));
    QApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window->repaint();
        repaintTimes.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_FullRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Arg(tx::config::kStartPage)
    ->Arg(tx::config::kButtonPage)
    ->Arg(tx::config::kMacroPage);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir config, runtime;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::vector<double> starts;
    for (int round = 0; round < 15; ++round) {
        starts.push_back(makeToFirstFrame());
    }

    tx::bench::WindowUnderBench dialog;
    window = &*dialog;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("BENCH config_window_to_first_frame %.1f ms target <= 300\n",
                tx::bench::median(starts));
    std::printf("BENCH config_full_repaint %.2f ms target <= 5\n", tx::bench::median(repaintTimes));
    return 0;
}
