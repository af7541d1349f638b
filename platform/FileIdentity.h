#pragma once

#include <sys/stat.h>
#include <QFile>
#include <QString>

namespace tx::platform {

// What identifies one version of a file, for keeping a parsed copy while the
// file is unchanged: a rewrite by rename changes the inode, an edit in place
// changes the size or the times.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileIdentity of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    // False when the file cannot be examined (missing, no access).
    static bool of(const QString& path, FileIdentity* identity) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            return false;
        }
        *identity = of(st);
        return true;
    }

    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

}  // namespace tx::platform
