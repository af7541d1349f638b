#pragma once

#include "common/IniDocument.h"

#include <QString>
#include <functional>
#include <memory>

namespace tx::common {

// File access behind ProfileFile: parsed copies kept while a file is
// unchanged, and atomic replacement under an exclusive lock.
class ProfileStore {
public:
    // Far beyond any settings, profile, macro or skin file (a full settings
    // file is under 100 KB): a larger file is not read, and so never
    // replaced, whatever it holds.
    static constexpr long kMaxFileSize = 1024 * 1024;

    enum class Access { Readable, Missing, Unreadable };
    // Whether path can be read now; *reason says why not (the system's
    // error, not a regular file, or too large).
    static Access check(const QString& path, QString* reason = nullptr);
    // The file as it is now; an empty document when it is missing or
    // unreadable.
    static std::shared_ptr<const IniDocument> read(const QString& path);
    // Locks the file's folder, re-reads the file, applies the change and
    // replaces the file with a temporary one by rename (flushed first). The
    // file is not touched when its bytes would not change, nor when it exists
    // but cannot be read. False when the file could not be written.
    static bool commit(const QString& path, const std::function<void(IniDocument&)>& change);
    static void setCacheEnabled(bool enabled);
};

}  // namespace tx::common
