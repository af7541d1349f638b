#include "xml/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <thread>

namespace tx::xml {

FolderWatch& FolderWatch::instance() {
    // Never destroyed: its thread blocks in read() until the process ends.
    static FolderWatch* watch = new FolderWatch;
    return *watch;
}

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0) {
        std::thread([this] { run(); }).detach();
    }
}

bool FolderWatch::watch(const QString& path) {
    if (fd_ < 0 || !reliable()) {
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    std::lock_guard lock(mutex_);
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
    generation_.fetch_add(1, std::memory_order_acq_rel);  // whatever was cached predates it
    return true;
}

void FolderWatch::run() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            broken_.store(true, std::memory_order_release);
            return;
        }
        generation_.fetch_add(1, std::memory_order_acq_rel);
    }
}

}  // namespace tx::xml
