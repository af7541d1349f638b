/*
 * Keeps one inotify descriptor for the whole process and a set of the folders added to it.
 * generation() empties the queue and bumps a counter when anything was queued. A caller reads the
 * counter before examining a file and compares it later. One mutex guards every member.
 */
#include "xml/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace tx::xml {

FolderWatch& FolderWatch::instance() {
    static FolderWatch watch;
    return watch;
}

// If inotify_init1 fails, fd_ stays negative: watch() returns false and the counter stays at 1.
FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}

bool FolderWatch::watch(const QString& path) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || broken_) {
        return false;
    }
    // The folder of the name and, for a symbolic link, of the file it names.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the file does not exist; the name's own folder is then
    // offered twice, and the second offer finds it already in the set.
    for (const QString& folder :
         {info.absolutePath(),
          canonical.isEmpty() ? info.absolutePath() : QFileInfo(canonical).absolutePath()}) {
        if (!addFolder(folder)) {
            return false;
        }
    }
    return true;
}

bool FolderWatch::addFolder(const QString& folder) {
    // A folder already in the set counts as watched and is not added to inotify again.
    if (folders_.count(folder)) {
        return true;
    }
    constexpr uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                 IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                 IN_MOVE_SELF;
    if (::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), kEvents) < 0) {
        return false;
    }
    folders_.insert(folder);
    ++generation_;  // whatever was examined before predates the watch
    return true;
}

uint64_t FolderWatch::generation() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || broken_) {
        return generation_;
    }
    // The events are never parsed; only whether a read returned bytes matters.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            // Reads continue until the non-blocking queue is empty, so one check may count several
            // reads.
            ++generation_;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN is the normal end (an empty queue); any other error marks the watch broken for
        // good.
        if (n < 0 && errno != EAGAIN) {
            broken_ = true;
        }
        return generation_;
    }
}

bool FolderWatch::reliable() {
    std::lock_guard lock(mutex_);
    return fd_ >= 0 && !broken_;
}

}  // namespace tx::xml
