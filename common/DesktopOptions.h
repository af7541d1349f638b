#pragma once

#include <QString>

namespace tx::common {

// The suite's own switches for what it does on this desktop, kept in section
// "TX90R4Linux" of Mouse.ini (ownSection(), which the Windows programs never
// read, and which a reset or an import of the profiles leaves alone):
// "FollowPrograms" (switch to a program's linked profile while it has the
// focus) and "ChangeNotices" (a short desktop notice when the profile or the
// DPI stage changes on the mouse), both on unless set to 0;
// "UnlinkedProfile" (1-5: the profile for programs linked to none; 0 or
// missing: the one last chosen by hand) and "HandProfile" (1-5: the profile
// last chosen by hand, in the window, the command line or on the mouse, never
// one the focus chose).
struct DesktopOptions {
    bool followPrograms = true;
    bool changeNotices = true;
    int unlinkedProfile = -1;  // 0-4, or -1: the one chosen by hand
    int handProfile = -1;      // 0-4, or -1: none recorded yet

    static DesktopOptions read(const QString& path);
    static bool writeFollowPrograms(const QString& path, bool on);
    static bool writeChangeNotices(const QString& path, bool on);
    // profile 0-4, or -1 for the one last chosen by hand; false for any
    // other value or a file that cannot be written.
    static bool writeUnlinkedProfile(const QString& path, int profile);
    static bool writeHandProfile(const QString& path, int profile);

    // Where programs linked to no profile go: the fixed profile, else the one
    // chosen by hand, else fallback (nothing chosen yet).
    int profileForUnlinked(int fallback) const {
        return unlinkedProfile >= 0 ? unlinkedProfile : handProfile >= 0 ? handProfile : fallback;
    }
};

}  // namespace tx::common
