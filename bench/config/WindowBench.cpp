// The configuration window's speed, offscreen: from process start to the
// first painted frame (the real program, started afresh each round with
// private folders), and a full repaint of the main window in this process.

#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/controls/SkinGlobals.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString binDir() {
    const QString dir = qEnvironmentVariable("TX90R4_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : dir;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Ends the service the window started in that runtime folder (the window
// starts one when none runs).
void endService(const QString& runtime) {
    using tx::platform::WindowLink;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    WindowLink::disconnectAll();
    const QString title = QString::fromLatin1(tx::msg::kServiceTitle);
    for (int i = 0; i < 100 && !WindowLink::post(title, tx::platform::WM_CLOSE); ++i) {
        QThread::msleep(100);  // another process still starting
    }
    for (int i = 0; i < 100 && WindowLink::find(title); ++i) {
        QThread::msleep(100);
    }
    WindowLink::disconnectAll();
    if (saved.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        qputenv("XDG_RUNTIME_DIR", saved);
    }
}

// Milliseconds from starting TX90R4 to its "first-frame" line; -1 on failure.
double startToFirstFrame() {
    QTemporaryDir config, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TX90R4_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    program.start(binDir() + QStringLiteral("/TX90R4"), {});
    double ms = -1;
    while (program.waitForReadyRead(10000)) {
        if (program.readAllStandardOutput().contains("first-frame")) {
            ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    program.kill();
    program.waitForFinished(5000);
    endService(runtime.path());
    return ms;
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
        starts.push_back(startToFirstFrame());
    }

    tx::controls::SkinGlobals::setProgramFolder(binDir());
    tx::config::CQuenzaDlg dialog;
    dialog.show();
    QApplication::processEvents();
    window = &dialog;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("BENCH config_start_to_first_frame %.1f ms target <= 300\n", median(starts));
    std::printf("BENCH config_full_repaint %.2f ms target <= 5\n", median(repaintTimes));
    return 0;
}
