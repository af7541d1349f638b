// The button page against the real service and the virtual mouse: from a
// synthetic click on a button row to the assignment menu painted, and from
// a pick in that menu until the service has written the button into the
// mouse (its answer to 0x513 comes after the bracket's end), against the
// pauses the protocol prescribes for that write.

#include "bench/BenchSupport.h"
#include "bench/config/SuiteUnderBench.h"
#include "common/WindowMessages.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/SkinGlobals.h"
#include "platform/WindowLink.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using tx::bench::binDir;
using tx::bench::Clock;
using tx::bench::median;
using tx::bench::ms;
using tx::bench::waitFor;
using namespace std::chrono_literals;
using namespace tx;

namespace {

// Click on the row to the menu's first frame.
double clickToMenu(config::CQuenzaDlg& window, int row) {
    const auto t0 = Clock::now();
    QTest::mouseClick(window.buttonPage()->row(row), Qt::LeftButton);
    controls::CBmpMenu* menu = window.openMenu();
    if (!menu) {
        return -1;
    }
    menu->repaint();
    const double elapsed = ms(Clock::now() - t0);
    window.destroyOpenMenu();
    return elapsed;
}

// A pick of "BUTTON4" or "BUTTON5" until the page's handling returned.
double pickToWritten(config::CQuenzaDlg& window, int row, int item) {
    QTest::mouseClick(window.buttonPage()->row(row), Qt::LeftButton);
    controls::CBmpMenu* menu = window.openMenu();
    if (!menu) {
        return -1;
    }
    QApplication::processEvents();  // the menu is on the screen
    const auto t0 = Clock::now();
    QTest::mouseClick(menu->itemButton(item), Qt::LeftButton);
    QApplication::processEvents();  // the posted pick runs the assignment
    return ms(Clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
    bench::SuiteUnderBench suite;
    QApplication app(argc, argv);
    if (!suite.start()) {
        return 1;
    }

    controls::SkinGlobals::setProgramFolder(binDir());
    std::vector<double> menuTimes, pickTimes, sendTimes;
    {
        config::CQuenzaDlg window;
        window.show();
        window.goToPage(config::kButtonPage);
        QApplication::processEvents();
        for (int i = 0; i < 60; ++i) {
            menuTimes.push_back(clickToMenu(window, i % config::ButtonPage::kRows));
        }
        constexpr int kButton4Item = 4;
        constexpr int kButton5Item = 5;
        for (int i = 0; i < 9; ++i) {
            pickTimes.push_back(pickToWritten(window, 4, i % 2 ? kButton5Item : kButton4Item));
        }
        // The service's part alone: the same write asked for directly, with
        // Mouse.ini unchanged (the service keeps its parse).
        for (int i = 0; i < 9; ++i) {
            const auto t0 = Clock::now();
            platform::WindowLink::send(msg::kServiceTitle, msg::kWriteButton,
                                       window.settings().profile, 4);
            sendTimes.push_back(ms(Clock::now() - t0));
        }
    }
    suite.stop();

    constexpr double kButtonWaits = 200;  // the bracket's two pauses
    const double pick = median(pickTimes);
    if (pick < kButtonWaits) {
        std::fprintf(stderr, "the service did not write the button (%.1f ms)\n", pick);
        return 1;
    }
    std::printf("BENCH config.assign.menu %.2f ms target <= 16\n", median(menuTimes));
    std::printf("INFO config.assign.prescribed %.0f ms\n", kButtonWaits);
    std::printf("INFO config.assign.service_only %.1f ms\n", median(sendTimes));
    std::printf("BENCH config.assign.wall %.1f ms target <= %.1f\n", pick, 1.05 * kButtonWaits);
    std::printf("BENCH config.assign.ratio %.3f x target <= 1.05\n", pick / kButtonWaits);
    return 0;
}
