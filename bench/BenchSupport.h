#pragma once

// Helpers of the benchmarks that run the suite's programs: milliseconds on
// the steady clock, the median of a run, waiting for another process while
// events are handled, and the folder of the programs.

#include <fcntl.h>
#include <unistd.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace tx::bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// -1 for an empty run.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

inline bool waitFor(const std::function<bool()>& cond,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = Clock::now() + timeout;
    while (!cond()) {
        if (Clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The floor of a file replacement: the bytes written to a new file beside
// target, flushed to the disk and renamed over target. Milliseconds.
inline double timedFloorWrite(const QByteArray& bytes, const QByteArray& target) {
    const QByteArray temp = target + ".tmp";
    const auto start = Clock::now();
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        std::perror("write");
    }
    ::fdatasync(fd);
    ::close(fd);
    ::rename(temp.constData(), target.constData());
    return ms(Clock::now() - start);
}

// TX90R4_BIN_DIR, else build/bin beside the benchmark's folder.
inline QString binDir() {
    const QString dir = qEnvironmentVariable("TX90R4_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : dir;
}

}  // namespace tx::bench
