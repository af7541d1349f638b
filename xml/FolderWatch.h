#pragma once

#include <QString>
#include <cstdint>
#include <mutex>
#include <set>

namespace tx::xml {

// Tells, with one cheap read of an inotify queue instead of a stat() per
// file, whether anything may have changed in the folders of some files. The
// kernel queues an event before the writer's call returns, so a change is
// seen by the next check. Where inotify is not available, watch() says so and
// callers examine the file each time. Thread-safe.
class FolderWatch {
public:
    static FolderWatch& instance();

    // Watches the folder of path (and of the file a symbolic link names);
    // false when it cannot be watched.
    bool watch(const QString& path);
    // Reads the queued events and returns a counter that has grown when any
    // were there (or when the queue overflowed). Read it before examining a
    // file: a change after that makes the next value differ.
    uint64_t generation();
    // False once the queue has failed: nothing may be trusted then.
    bool reliable();

private:
    FolderWatch();
    bool addFolder(const QString& folder);  // with the mutex held

    std::mutex mutex_;
    int fd_ = -1;
    bool broken_ = false;
    uint64_t generation_ = 1;
    std::set<QString> folders_;
};

}  // namespace tx::xml
