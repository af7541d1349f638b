#pragma once

#include "platform/FileIdentity.h"

#include <QString>
#include <list>
#include <memory>
#include <mutex>

namespace tx::platform {

// Parsed copies of a few files, each valid while its file keeps the identity
// it had when it was read. Thread-safe; the least recently used goes first.
template <typename T>
class FileCache {
public:
    explicit FileCache(size_t capacity) : capacity_(capacity) {}

    // The copy of path when the file still has that identity, else nullptr.
    std::shared_ptr<const T> find(const QString& path, const FileIdentity& identity) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->path != path) {
                continue;
            }
            if (!(it->identity == identity)) {
                entries_.erase(it);
                return nullptr;
            }
            entries_.splice(entries_.begin(), entries_, it);
            return it->value;
        }
        return nullptr;
    }

    void store(const QString& path, const FileIdentity& identity, std::shared_ptr<const T> value) {
        std::lock_guard lock(mutex_);
        entries_.remove_if([&](const Entry& e) { return e.path == path; });
        entries_.push_front({path, identity, std::move(value)});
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
    };

    const size_t capacity_;
    std::mutex mutex_;
    std::list<Entry> entries_;
};

}  // namespace tx::platform
