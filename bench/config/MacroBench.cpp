// The macro page: from a keystroke delivered to the recording window to its
// events painted in the event list; and a macro save against its floor, the
// same bytes written to a new file, flushed and renamed over the old one,
// timed in alternating rounds so both see the same disk.

#include "bench/BenchSupport.h"
#include "bench/config/SuiteUnderBench.h"
#include "common/MacroEvent.h"
#include "common/MacroFile.h"
#include "config/CQuenzaDlg.h"
#include "config/MacroPage.h"
#include "config/macro/CListBoxEx.h"
#include "config/skin/ControlMessages.h"
#include "config/skin/SkinGlobals.h"
#include "platform/MessageReceiver.h"

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <vector>

using namespace tx;
using bench::Clock;
using bench::median;
using bench::ms;
namespace K = skin::layout::macro;

namespace {

constexpr int kRecordLimit = 58;

void click(config::MacroPage& page, const skin::layout::Control& control) {
    QTest::mouseClick(page.widgetFor(control), Qt::LeftButton);
    QApplication::processEvents();
}

// Milliseconds from each keystroke to the list painted with its event.
std::vector<double> keystrokesToList(config::CQuenzaDlg& window, config::MacroPage& page) {
    keys::CListBoxEx& list = *page.eventList();
    std::vector<double> times;
    click(page, K::kNoDelay);  // one event per keystroke
    for (int round = 0; round < 6; ++round) {
        click(page, K::kRecord);
        for (int i = 0; i < kRecordLimit; ++i) {
            const int key = 0x41 + i / 2 % 26;
            const int flags = i % 2 == 0 ? 0 : 128;
            const int before = list.GetCount();
            const auto start = Clock::now();
            platform::postMessage(&window, skin::msg::kHookKey, key, flags);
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
};

SaveTimes macroSaves(config::MacroPage& page, const QString& folder, int rounds) {
    keys::MacroEditor& editor = page.editor();
    const QString path = common::MacroFile::path(folder, editor.name());
    const QByteArray target = QFile::encodeName(folder + QStringLiteral("Floor.macro"));
    const QByteArray temp = target + ".tmp";
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    std::vector<double> saves, floors;
    for (int round = 0; round < rounds; ++round) {
        ::syncfs(folderFd);
        auto start = Clock::now();
        editor.setLoopValue(round % 200 + 1);  // a real change, saved
        saves.push_back(ms(Clock::now() - start));

        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.close();
        ::syncfs(folderFd);
        start = Clock::now();
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
            std::perror("write");
        }
        ::fdatasync(fd);
        ::close(fd);
        ::rename(temp.constData(), target.constData());
        floors.push_back(ms(Clock::now() - start));
    }
    ::close(folderFd);
    return {median(saves), median(floors)};
}

}  // namespace

int main(int argc, char** argv) {
    bench::SuiteUnderBench suite;  // private folders; no service needed
    QApplication app(argc, argv);
    skin::SkinGlobals::setProgramFolder(bench::binDir());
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
    const std::vector<double> keystrokes = keystrokesToList(window, page);
    const SaveTimes saves = macroSaves(page, window.macroFolder(), 40);

    std::printf("BENCH config.macro.keystroke_to_list.median %.3f ms target <= 2\n",
                median(keystrokes));
    std::printf("INFO config.macro.save.wall %.3f ms\n", saves.save);
    std::printf("INFO config.macro.save.floor %.3f ms\n", saves.floor);
    std::printf("BENCH config.macro.save.ratio %.3f x target <= 1.5\n", saves.save / saves.floor);
    return 0;
}
