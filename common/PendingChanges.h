#pragma once

#include <QString>

namespace tx::common {

class ProfileFile;

// Whether a settings or macro file holds changes the mouse has not received:
// key "Pending" of section "TX90R4Linux", a section the Windows programs do
// not read. Every writer of a change stores a new stamp in the same
// replacement as the change; the service clears it after an upload of what it
// read under that stamp, and only while the stamp is still the same, so a
// change written during the upload stays pending.
class PendingChanges {
public:
    // What a write does to the marker: a change of the user's sets it;
    // content that came from the mouse, that only completes the file, or that
    // goes to a file other than the user's settings leaves it as it is.
    enum class Marker { Set, Keep };

    static const QString& section();
    static const QString& key();

    // Stores a new stamp (inside the caller's group, if one is open).
    static void mark(ProfileFile& file);
    // The stamp the file holds; empty when nothing is pending.
    static QString stamp(const ProfileFile& file);
    static QString stamp(const QString& path);
    // Clears the marker under the file's lock when it still holds stamp.
    // False when the stamp changed (a newer change) or the file could not be
    // written; the marker then stays.
    static bool clearIfUnchanged(const QString& path, const QString& stamp);
};

}  // namespace tx::common
