// The macro event list's speed, offscreen: a full repaint of a list holding
// the most events a macro can get by recording (58), at the macro page's
// size and colours with the last item selected, and (as information) one
// tall enough to show every row at once.

#include "bench/BenchSupport.h"
#include "config/controls/SkinLayout.h"
#include "config/macro/CListBoxEx.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <vector>

namespace {

using tx::macro::CListBoxEx;

constexpr int kEvents = 58;

std::vector<double> pageTimes;
std::vector<double> tallTimes;

// Key presses and releases with the delays between them, as recorded.
void fill(CListBoxEx& list) {
    list.SetColours(Qt::black, QColor(200, 200, 0));
    list.SetTextColours(QColor(200, 200, 200), Qt::white);
    list.SetSelectionStyle(true);
    const char* keys[] = {"A", "Left Shift", "Num Enter", "F12", "Space", "Right Ctrl"};
    for (int i = 0; i < kEvents; ++i) {
        const QString key = QString::fromLatin1(keys[(i / 4) % 6]);
        switch (i % 4) {
            case 0:
                list.Add(CListBoxEx::kPressed, key);
                break;
            case 2:
                list.Add(CListBoxEx::kReleased, key);
                break;
            default:
                list.Add(CListBoxEx::kPlain, QStringLiteral("%1 MS").arg(10 * (i + 3)));
                break;
        }
    }
    list.SetCurSel(kEvents - 1);
}

void repaintRounds(benchmark::State& state, CListBoxEx& list, std::vector<double>& times) {
    for (auto _ : state) {
        const auto start = tx::bench::Clock::now();
        list.viewport()->repaint();
        times.push_back(tx::bench::ms(tx::bench::Clock::now() - start));
    }
}

CListBoxEx* pageList = nullptr;
CListBoxEx* tallList = nullptr;

void BM_EventListRepaint(benchmark::State& state) {
    repaintRounds(state, *pageList, pageTimes);
}
BENCHMARK(BM_EventListRepaint)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_EventListRepaintAllRows(benchmark::State& state) {
    repaintRounds(state, *tallList, tallTimes);
}
BENCHMARK(BM_EventListRepaintAllRows)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    // The list reads no file: no private folders needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const auto& r = tx::controls::layout::macro::kEventList.rect;
    CListBoxEx page;
    page.resize(r.width(), r.height());
    fill(page);
    CListBoxEx tall;
    tall.resize(r.width(), kEvents * tall.GetItemHeight());
    fill(tall);
    for (CListBoxEx* list : {&page, &tall}) {
        list->show();
    }
    QApplication::processEvents();
    pageList = &page;
    tallList = &tall;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("BENCH config_macro_list_repaint %.3f ms target <= 2\n",
                tx::bench::median(pageTimes));
    std::printf("INFO config_macro_list_repaint_all_rows %.3f ms\n", tx::bench::median(tallTimes));
    return 0;
}
