#pragma once

#include "common/IniDocument.h"

#include <sys/stat.h>
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace tx::platform {
class DeadlineClock;
struct FileIdentity;
}  // namespace tx::platform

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
    // The file as it is now, once no editor is writing it (a file still
    // being written after a second is taken as it last read, and not kept);
    // an empty document when it is missing or unreadable.
    static std::shared_ptr<const IniDocument> read(const QString& path);
    // Locks the file's folder, re-reads the file, applies the change and
    // replaces the file with a temporary one by rename (flushed first). The
    // file is not touched when its bytes would not change, nor when it exists
    // but cannot be read, nor while an editor keeps writing it. False when
    // the file could not be written.
    static bool commit(const QString& path, const std::function<void(IniDocument&)>& change);
    // Replaces path with bytes as one flushed, atomic replacement (a
    // temporary written, flushed and renamed into place), with mode when the
    // file is new. The caller holds the folder lock.
    static bool replace(const QString& path, const QByteArray& bytes, mode_t mode = 0644);
    static void setCacheEnabled(bool enabled);

    // Seams for tests: the clock the reads wait on for an editor to finish
    // (nullptr: the real one), and what identifies a file's version (a
    // file system whose times are coarse and whose inodes are reused at
    // once; nullptr: FileIdentity::of).
    static void setClock(platform::DeadlineClock* clock);
    using IdentityOf = platform::FileIdentity (*)(const struct stat&);
    static void setIdentityOf(IdentityOf identityOf);
};

}  // namespace tx::common
