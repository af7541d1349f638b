#include "platform/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace tx::platform {

FolderWatch& FolderWatch::instance() {
    static FolderWatch watch;
    return watch;
}

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}

bool FolderWatch::watch(const QString& path) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || broken_) {
        return false;
    }
    // The folder of the name and, for a symbolic link, of the file it names.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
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
    if (folders_.count(folder)) {
        return true;
    }
    constexpr uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                 IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                 IN_MOVE_SELF;
    const int descriptor = ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), kEvents);
    if (descriptor < 0) {
        return false;
    }
    folders_[folder] = descriptor;
    ++generation_;  // whatever was examined before predates the watch
    return true;
}

void FolderWatch::forget(int descriptor) {
    for (auto it = folders_.begin(); it != folders_.end();) {
        it = it->second == descriptor ? folders_.erase(it) : std::next(it);
    }
}

void FolderWatch::handle(const char* events, ssize_t size) {
    ++generation_;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= size;) {
        inotify_event event;
        std::memcpy(&event, events + at, sizeof event);
        at += ssize_t(sizeof event) + ssize_t(event.len);
        if (event.mask & IN_Q_OVERFLOW) {
            continue;  // the generation grew: everything is examined again
        }
        // The folder's path no longer names the watched folder: the kernel
        // dropped the watch (deleted, unmounted) or follows the folder to
        // its new place. Either way, watch the path afresh when asked.
        if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
            if (!(event.mask & IN_IGNORED)) {
                ::inotify_rm_watch(fd_, event.wd);
            }
            forget(event.wd);
        }
    }
}

uint64_t FolderWatch::generation() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || broken_) {
        return generation_;
    }
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            handle(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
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

}  // namespace tx::platform
