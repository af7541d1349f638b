#pragma once

#include <QByteArray>

namespace tx::common {

// An exclusive lock on a file's folder, held for the object's lifetime: the
// settings files are replaced on every write, so the file itself cannot carry
// the lock. Every writer of a file in the folder takes it.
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
};

}  // namespace tx::common
