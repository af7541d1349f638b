#pragma once

#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <list>
#include <memory>
#include <mutex>

namespace tx::platform {

// Parsed copies of a few files, each valid while its file keeps the identity
// it had when it was read, and, for a copy read within the file system's time
// granularity of the file's last change (when a later version may carry the
// same identity), while the file still holds the bytes it was parsed from.
// Thread-safe; the least recently used goes first.
template <typename T>
class FileCache {
public:
    explicit FileCache(size_t capacity) : capacity_(capacity) {}

    // The copy of path when the file still is that version, else nullptr.
    // holds(bytes) says whether the file holds bytes now; it is asked only of
    // a copy whose identity alone is not enough.
    template <typename Holds>
    std::shared_ptr<const T> find(const QString& path, const FileIdentity& identity,
                                  Holds&& holds) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->path != path) {
                continue;
            }
            if (!(it->identity == identity) || (it->recent && !holds(it->bytes))) {
                entries_.erase(it);
                return nullptr;
            }
            // Seen whole after the span: from now on the identity is enough.
            if (it->recent && !identity.isRecent(FileIdentity::wallClock())) {
                it->recent = false;
                it->bytes.clear();
            }
            entries_.splice(entries_.begin(), entries_, it);
            return it->value;
        }
        return nullptr;
    }

    // value parsed from bytes, the file's content when it had identity,
    // read (or written) at readAt.
    void store(const QString& path, const FileIdentity& identity, std::shared_ptr<const T> value,
               const QByteArray& bytes, const timespec& readAt = FileIdentity::wallClock()) {
        const bool recent = identity.isRecent(readAt);
        std::lock_guard lock(mutex_);
        entries_.remove_if([&](const Entry& e) { return e.path == path; });
        entries_.push_front(
            {path, identity, std::move(value), recent ? bytes : QByteArray(), recent});
        if (entries_.size() > capacity_) {
            entries_.pop_back();
        }
    }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    struct Entry {
        QString path;
        FileIdentity identity;
        std::shared_ptr<const T> value;
        QByteArray bytes;  // kept while recent
        bool recent = false;
    };

    const size_t capacity_;
    std::mutex mutex_;
    std::list<Entry> entries_;
};

}  // namespace tx::platform
