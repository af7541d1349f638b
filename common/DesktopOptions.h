#pragma once

#include <QString>

namespace tx::common {

// The suite's own switches for what it does on this desktop, kept in section
// "TX90R4Linux" of Mouse.ini (ownSection(), which the Windows programs never read):
// "FollowPrograms" (switch to a program's linked profile while it has the
// focus) and "ChangeNotices" (a short desktop notice when the profile or the
// DPI stage changes on the mouse). Both are on unless set to 0.
struct DesktopOptions {
    bool followPrograms = true;
    bool changeNotices = true;

    static DesktopOptions read(const QString& path);
    static bool writeFollowPrograms(const QString& path, bool on);
    static bool writeChangeNotices(const QString& path, bool on);
};

}  // namespace tx::common
