#pragma once

#include <sys/types.h>
#include <QString>
#include <cstdint>
#include <map>
#include <mutex>

namespace tx::platform {

// Tells, with one cheap read of an inotify queue instead of a stat() per
// file, whether anything may have changed in the folders of some files. The
// kernel queues an event before the writer's call returns, so a change is
// seen by the next check. Where inotify is not available, watch() says so and
// callers examine the file each time. Thread-safe.
class FolderWatch {
public:
    static FolderWatch& instance();

    // Watches the folder of path (and of the file a symbolic link names);
    // false when it cannot be watched. Call it again whenever the file is
    // examined: a folder that was deleted or moved away is no longer watched
    // (its path may name a new folder now) and is watched afresh then.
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
    void forget(int descriptor);            // with the mutex held
    void handle(const char* events, ssize_t size);

    std::mutex mutex_;
    int fd_ = -1;
    bool broken_ = false;
    uint64_t generation_ = 1;
    std::map<QString, int> folders_;  // folder -> watch descriptor
};

}  // namespace tx::platform
