// The macro page: from a key event delivered to the recording window
// (through the keyboard hook, as the program sets it up) to its events
// painted in the event list; and a macro save against its floor, the
// same bytes written to a new file, flushed and renamed over the old one,
// timed in alternating rounds so both see the same disk.

#include "bench/BenchSupport.h"
#include "bench/config/SuiteUnderBench.h"
#include "common/MacroEvent.h"
#include "common/MacroFile.h"
#include "config/CQuenzaDlg.h"
#include "config/KeyboardHook.h"
#include "config/MacroPage.h"
#include "config/WindowKeyboardHook.h"
#include "config/controls/SkinGlobals.h"
#include "config/macro/CListBoxEx.h"

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <cstdio>
#include <vector>

using namespace tx;
using bench::Clock;
using bench::median;
using bench::ms;
namespace K = controls::layout::macro;

namespace {

constexpr int kRecordLimit = 58;

void click(config::MacroPage& page, const controls::layout::Control& control) {
    QTest::mouseClick(page.widgetFor(control), Qt::LeftButton);
    QApplication::processEvents();
}

// Milliseconds from each keystroke to the list painted with its event.
std::vector<double> keystrokesToList(config::MacroPage& page) {
    macro::CListBoxEx& list = *page.eventList();
    std::vector<double> times;
    click(page, K::kNoDelay);  // one event per keystroke
    for (int round = 0; round < 6; ++round) {
        click(page, K::kRecord);
        for (int i = 0; i < kRecordLimit; ++i) {
            // X11 key codes 24.. are the letter row Q W E R T Y ...
            const uint32_t native = 24 + i / 2 % 10;
            const QEvent::Type type = i % 2 == 0 ? QEvent::KeyPress : QEvent::KeyRelease;
            const int before = list.GetCount();
            const auto start = Clock::now();
            QKeyEvent event(type, Qt::Key_Q, Qt::NoModifier, native, 0, 0);
            QApplication::sendEvent(&list, &event);
            while (list.GetCount() == before) {
                QApplication::processEvents();
            }
            list.repaint();
            times.push_back(ms(Clock::now() - start));
        }
        click(page, K::kStop);
    }
    return times;
}

struct SaveTimes {
    double save;
    double floor;
    double ratio;  // median of the rounds' ratios: each pair saw the same disk
};

SaveTimes macroSaves(config::MacroPage& page, const QString& folder, int rounds) {
    macro::MacroEditor& editor = page.editor();
    const QString path = common::MacroFile::path(folder, editor.name());
    const QByteArray target = QFile::encodeName(folder + QStringLiteral("Floor.macro"));
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    std::vector<double> saves, floors, ratios;
    for (int round = 0; round < rounds; ++round) {
        ::syncfs(folderFd);
        const auto start = Clock::now();
        editor.setLoopValue(round % 200 + 1);  // a real change, saved
        saves.push_back(ms(Clock::now() - start));

        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.close();
        ::syncfs(folderFd);
        floors.push_back(bench::timedFloorWrite(bytes, target));
        ratios.push_back(saves.back() / floors.back());
    }
    ::close(folderFd);
    return {median(saves), median(floors), median(ratios)};
}

}  // namespace

int main(int argc, char** argv) {
    bench::SuiteUnderBench suite;  // private folders; no service needed
    QApplication app(argc, argv);
    config::KeyboardHook::setFactory(&config::WindowKeyboardHook::create);
    controls::SkinGlobals::setProgramFolder(bench::binDir());
    config::CQuenzaDlg window;
    window.show();
    QApplication::processEvents();
    window.goToPage(config::kMacroPage);
    config::MacroPage& page = *window.macroPage();
    click(page, K::kNew);
    if (!page.editor().hasMacro()) {
        std::fprintf(stderr, "no macro could be created\n");
        return 1;
    }
    const std::vector<double> keystrokes = keystrokesToList(page);
    const SaveTimes saves = macroSaves(page, window.macroFolder(), 40);

    std::printf("BENCH config.macro.keystroke_to_list.median %.3f ms target <= 2\n",
                median(keystrokes));
    std::printf("INFO config.macro.save.wall %.3f ms\n", saves.save);
    std::printf("INFO config.macro.save.floor %.3f ms\n", saves.floor);
    std::printf("BENCH config.macro.save.ratio %.3f x target <= 1.5\n", saves.ratio);
    return 0;
}
