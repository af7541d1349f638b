#include "common/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace tx::common {

namespace {

using Folder = std::pair<dev_t, ino_t>;

// The folders this thread holds locked. A lock taken again inside one (a
// read-modify-write whose save locks too) is the same lock: a second flock
// on another descriptor of the folder would wait for the first for ever.
std::vector<Folder>& heldByThisThread() {
    thread_local std::vector<Folder> held;
    return held;
}

}  // namespace

FolderLock::FolderLock(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash + 1);
    fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0) {
        const Folder id{st.st_dev, st.st_ino};
        auto& held = heldByThisThread();
        if (std::find(held.begin(), held.end(), id) != held.end()) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        held.push_back(id);
        folder_ = {id.first, id.second};
        owner_ = true;
    }
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (owner_) {
        auto& held = heldByThisThread();
        const Folder id{folder_.first, folder_.second};
        held.erase(std::find(held.begin(), held.end(), id));
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace tx::common
