#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <utility>

namespace tx::common {

// An exclusive lock on a file's folder, held for the object's lifetime: the
// settings files are replaced on every write, so the file itself cannot carry
// the lock. Every writer of a file in the folder takes it. Taken again by
// the thread that holds it, it is the same lock (held until the outer one
// ends), so a change may save through functions that lock by themselves.
class FolderLock {
public:
    // target: the file's path, encoded (QFile::encodeName); a name without a
    // folder locks the current one.
    explicit FolderLock(const QByteArray& target);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
    bool owner_ = false;
    std::pair<dev_t, ino_t> folder_{};
};

}  // namespace tx::common
