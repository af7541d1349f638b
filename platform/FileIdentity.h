#pragma once

#include <sys/stat.h>
#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <ctime>

namespace tx::platform {

// What identifies one version of a file, for keeping a parsed copy while the
// file is unchanged: a rewrite by rename changes the inode, an edit in place
// changes the size or the times. Not alone, though: file systems keep times
// at a coarse granularity (a clock tick, up to two seconds), and the inode of
// a replaced file is soon given to the next new one, so two versions written
// within one such span can share an identity. Only a version whose change is
// older than that span (isRecent false) is told from every later one by its
// identity alone.
struct FileIdentity {
    // Longer than any file system's time granularity plus the lag of the
    // kernel's coarse clock.
    static constexpr std::chrono::milliseconds kGranularity{3000};

    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileIdentity of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    // False when the file cannot be examined (missing, no access).
    static bool of(const QString& path, FileIdentity* identity) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            return false;
        }
        *identity = of(st);
        return true;
    }

    // The time file systems stamp changes with.
    static timespec wallClock() {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return now;
    }
    // Whether the file changed within span before now (or, after a clock
    // step back, seems to have changed after it).
    bool isRecent(const timespec& now, std::chrono::nanoseconds span = kGranularity) const {
        const auto at = [](const timespec& t) {
            return std::chrono::nanoseconds(std::chrono::seconds(t.tv_sec)) +
                   std::chrono::nanoseconds(t.tv_nsec);
        };
        const auto last = std::max(at(changed), at(modified));
        return at(now) - last < span;
    }

    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

}  // namespace tx::platform
