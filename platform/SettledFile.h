#pragma once

#include "platform/DeadlineClock.h"

#include <sys/stat.h>
#include <QByteArray>
#include <chrono>

namespace tx::platform {

// Reads a whole regular file (as RegularFile does) once no one is writing it.
// An editor that saves in place (truncate, then write) leaves a half file for
// a while, which a reader must not take for the file: a read counts only when
// the file kept its identity across it and either carries the seal of a
// writer that replaces files whole, matching the bytes read, or stayed
// unchanged for a quiet span after the read. Waits go through the clock.
class SettledFile {
public:
    enum Result { Ok, Missing, Failed, Unsettled };

    // How long an unsealed file must stay unchanged, and how many reads a
    // file still being written gets before the reader gives up (Unsettled,
    // *bytes holding the last read).
    static constexpr std::chrono::milliseconds kQuiet{40};
    static constexpr int kAttempts = 25;

    // *info, when given, receives the status of the file read.
    static Result read(const char* path, off_t maxSize, QByteArray* bytes, struct stat* info,
                       DeadlineClock& clock);

    // The seal: an extended attribute with the size and a hash of the bytes,
    // set by a writer on its temporary before renaming it into place. An
    // editor writing in place leaves it stale; a file system without
    // extended attributes has none, and its files wait for the quiet span.
    static void seal(int fd, const QByteArray& bytes);
    static bool isSealed(const char* path, const QByteArray& bytes);
};

}  // namespace tx::platform
