#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

namespace tx::xml {

// Tells, without a system call, whether anything may have changed in the
// folders of some files: a thread reads inotify events for those folders and
// counts them. Lets a cache of a rarely changing file skip the stat() of
// every lookup. Where inotify is not available, watch() says so and callers
// check the file each time.
class FolderWatch {
public:
    static FolderWatch& instance();

    // Watches the folder of path; false when it cannot be watched.
    bool watch(const QString& path);
    // Grows with every change seen in a watched folder (and on queue
    // overflow). Read it before examining a file: a change after that makes
    // the next read differ.
    uint64_t generation() const { return generation_.load(std::memory_order_acquire); }
    // False once the event thread has failed: nothing may be trusted then.
    bool reliable() const { return !broken_.load(std::memory_order_acquire); }

private:
    FolderWatch();
    void run();

    int fd_ = -1;
    std::atomic<uint64_t> generation_{1};
    std::atomic<bool> broken_{false};
    std::mutex mutex_;
    std::set<QString> folders_;
};

}  // namespace tx::xml
