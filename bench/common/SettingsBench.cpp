// The settings file and the language strings on a full Mouse.ini (five groups
// of eleven button records, about 75 KB): load, save (beside the floor of a
// plain write, flush and rename of the same bytes), reload, and a language
// string from an unchanged file; and a load from hostile files of nothing
// but sections, within and beyond the size limit. Medians of repeated Google
// Benchmark runs, and of alternating rounds for the disk-bound save.
#include "bench/BenchSupport.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "xml/LanguageStrings.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tx::common;

namespace {

QTemporaryDir* folder = nullptr;

QString settingsPath() {
    return folder->path() + QStringLiteral("/Mouse.ini");
}

QString languagePath() {
    return folder->path() + QStringLiteral("/Strings.xml");
}

// A record with every button in use, so every value has its full length.
std::unique_ptr<MouseSettings> fullRecord() {
    auto s = std::make_unique<MouseSettings>();
    s->setShippedDefaults();
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        for (int b = 0; b < ProfileGroup::kButtons; ++b) {
            ButtonAssignment& r = s->groups[p].buttons[b];
            r.number = uint8_t(b + 1);
            for (int k = 0; k < 120; ++k) {
                r.keys[k] = uint8_t(k * 13 + b);
            }
            r.setMacro(QStringLiteral("Macro %1-%2").arg(p).arg(b));
        }
    }
    return s;
}

void writeLanguageFile() {
    QFile f(languagePath());
    f.open(QIODevice::WriteOnly);
    f.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MAIN><FONT>DejaVu Sans</FONT></MAIN>\n"
        "<BUTTONPAGE>\n");
    for (int i = 0; i < 90; ++i) {
        f.write(QStringLiteral("  <KEY%1>Text number %1</KEY%1>\n").arg(i).toUtf8());
    }
    f.write(
        "  <WARN3>At least one button must keep the left click.</WARN3>\n</BUTTONPAGE>\n"
        "<TRAY><CONFIG>Configure</CONFIG><CLOSE>Close</CLOSE></TRAY>\n");
}

void BM_Load(benchmark::State& state) {
    ProfileFile::setCacheEnabled(state.range(0) != 0);
    auto s = std::make_unique<MouseSettings>();
    for (auto _ : state) {
        s->setDefaults();
        s->load(settingsPath());
        benchmark::DoNotOptimize(s->groups[4].buttons[10].code);
    }
    ProfileFile::setCacheEnabled(true);
}

// Saving, timed in alternating rounds with its floor (the same bytes written
// to a new file, flushed and renamed over the old one), so that both see the
// same disk: other work on the machine changes flush times a lot.
struct SaveTimes {
    double save;
    double floor;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

SaveTimes measureSaves(int rounds) {
    using Clock = std::chrono::steady_clock;
    auto s = fullRecord();
    const QByteArray target = QFile::encodeName(folder->path() + QStringLiteral("/Floor.ini"));
    std::vector<double> saves, floors;
    // Each timed write starts with nothing pending in the journal, so neither
    // pays for the other's rename.
    const int folderFd = ::open(QFile::encodeName(folder->path()).constData(), O_RDONLY);
    for (int round = 0; round < rounds; ++round) {
        s->leftCount = round + 1;  // a real change every time
        ::syncfs(folderFd);
        auto start = Clock::now();
        s->save(settingsPath());
        saves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        QFile f(settingsPath());
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.close();
        ::syncfs(folderFd);
        floors.push_back(tx::bench::timedFloorWrite(bytes, target));
    }
    ::close(folderFd);
    return {median(saves), median(floors)};
}

void BM_Reload(benchmark::State& state) {
    auto s = std::make_unique<MouseSettings>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->reload(settingsPath()));
    }
}

// A hostile profile file of nothing but small sections, of `bytes` bytes.
QString hostilePath(qint64 bytes) {
    const QString path = folder->path() + QStringLiteral("/Hostile%1.prof").arg(bytes);
    if (!QFile::exists(path)) {
        QByteArray text;
        text.reserve(bytes + 32);
        for (int i = 0; text.size() + 24 < bytes; ++i) {
            text += "[S" + QByteArray::number(i) + "]\r\nk=v\r\n";
        }
        text += QByteArray(bytes - text.size(), ';');
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    return path;
}

// Loading the record from a hostile file: one just within the size limit is
// read in time linear in its sections; a larger one (a 12.7 MB file of
// 800,000 sections) is refused before it is read.
void BM_HostileLoad(benchmark::State& state) {
    const QString path = hostilePath(state.range(0));
    ProfileFile::setCacheEnabled(false);
    auto s = std::make_unique<MouseSettings>();
    for (auto _ : state) {
        s->setDefaults();
        s->load(path, 0);
        benchmark::DoNotOptimize(s->groups[4].buttons[10].code);
    }
    ProfileFile::setCacheEnabled(true);
}

void BM_LanguageString(benchmark::State& state) {
    const QString file = languagePath();
    const QString section = QStringLiteral("BUTTONPAGE");
    const QString key = QStringLiteral("WARN3");
    for (auto _ : state) {
        benchmark::DoNotOptimize(tx::xml::GetLanguageString(file, section, key));
    }
}

// Keeps the median of each benchmark's repetitions, in microseconds.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double median(const std::string& prefix) const {
        for (const auto& [name, value] : medians) {
            if (name.rfind(prefix, 0) == 0) {
                return value;
            }
        }
        return -1;
    }

private:
    std::map<std::string, double> medians;
};

}  // namespace

#define TX_BENCH(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true)

TX_BENCH(BM_Load)->Arg(0)->Arg(1);
TX_BENCH(BM_Reload);
TX_BENCH(BM_LanguageString);
BENCHMARK(BM_HostileLoad)
    ->Arg(256 * 1024)
    ->Arg(1024 * 1024)
    ->Arg(12700000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QTemporaryDir dir;
    folder = &dir;
    fullRecord()->save(settingsPath());
    writeLanguageFile();

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ms = 1000.0;
    constexpr double kSaveAllowance = 0.2;  // ms: the record's encoding
    const SaveTimes saves = measureSaves(101);
    const double save = saves.save;
    const double floor = saves.floor;
    std::printf("BENCH settings.file.size %.1f KB target >= 70\n",
                double(QFile(settingsPath()).size()) / 1024.0);
    std::printf("BENCH settings.load.median %.3f ms target <= 0.5\n",
                reporter.median("BM_Load/0") / ms);
    std::printf("BENCH settings.load.cached.median %.3f ms target <= 0.5\n",
                reporter.median("BM_Load/1") / ms);
    // A flush takes what the disk takes: the save's target is relative to
    // the floor of this run, plus what encoding the record may cost.
    std::printf("INFO settings.save.floor %.3f ms\n", floor);
    std::printf("INFO settings.save.overhead %.3f ms\n", save - floor);
    std::printf("BENCH settings.save.median %.3f ms target <= %.3f\n", save,
                1.5 * floor + kSaveAllowance);
    std::printf("BENCH settings.save.ratio %.2f x target <= %.2f\n", save / floor,
                1.5 + kSaveAllowance / floor);
    std::printf("BENCH settings.reload.median %.3f ms target <= 2\n",
                reporter.median("BM_Reload/") / ms);
    std::printf("BENCH language.string.median %.3f us target <= 2\n",
                reporter.median("BM_LanguageString/"));
    // Linear: four times the sections take about four times as long (the
    // allocator's and the caches' share grows a little with the size); a
    // quadratic reader would take sixteen times as long.
    const double quarter = reporter.median("BM_HostileLoad/262144");
    const double limit = reporter.median("BM_HostileLoad/1048576");
    std::printf("BENCH settings.hostile.load.1MiB %.1f ms target <= 500\n", limit / ms);
    std::printf("BENCH settings.hostile.growth %.2f x target <= 10\n", limit / quarter);
    std::printf("BENCH settings.hostile.load.12MB %.3f ms target <= 1\n",
                reporter.median("BM_HostileLoad/12700000") / ms);
    return 0;
}
