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
#include <string>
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

// A private Xvfb, its display set as DISPLAY; pid 0 when none could be
// started.
inline pid_t startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) {
        return 0;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen",
               "0", "640x480x24", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number and the newline separately; closing the pipe
    // before the newline makes it give up.
    std::string number;
    char c = 0;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        return 0;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

}  // namespace tx::bench
