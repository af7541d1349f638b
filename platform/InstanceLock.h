#pragma once

#include <QString>

namespace tx::platform {

// The single-instance rule: an exclusive flock on "<title>_Mutex" in the
// runtime folder. The kernel drops it when the process ends, however it ends.
class InstanceLock {
public:
    explicit InstanceLock(const QString& title);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock; false when another does
    // or the lock file cannot be had (see error() and heldElsewhere()).
    bool tryLock();
    bool isLocked() const { return fd_ >= 0; }
    // After a failed tryLock(): another live instance holds the lock (as
    // opposed to an unusable runtime folder or lock file).
    bool heldElsewhere() const { return heldElsewhere_; }
    void unlock();
    QString error() const { return error_; }
    QString path() const { return path_; }

private:
    QString title_;
    QString path_;
    QString error_;
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace tx::platform
