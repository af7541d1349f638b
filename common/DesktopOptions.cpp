/*
 * Reads and writes the suite's four desktop switches in ownSection() of the settings file through
 * ProfileFile. read gathers them all in one group pass, while each write opens the file afresh and
 * stores a single key. Profiles are 0-based in memory and 1-based in the file.
 */
#include "common/DesktopOptions.h"

#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/SettingsKeys.h"

namespace tx::common {

namespace {

const QString kFollow = QStringLiteral("FollowPrograms");
const QString kNotices = QStringLiteral("ChangeNotices");
const QString kUnlinked = QStringLiteral("UnlinkedProfile");
const QString kHand = QStringLiteral("HandProfile");

bool isProfile(int profile) {
    return profile >= 0 && profile < MouseSettings::kProfiles;
}

// Stored 1-5 as the window and the command line count them; anything else
// (a hand-edited 0, 9 or text) reads as none.
int profileOf(const ProfileFile& file, const QString& key) {
    const int stored = file.GetInt(ownSection(), key, 0);
    // For example, a stored 3 gives profile 2, and a stored 0 or 6 gives -1.
    return isProfile(stored - 1) ? stored - 1 : -1;
}

}  // namespace

DesktopOptions DesktopOptions::read(const QString& path) {
    ProfileFile file(path);
    file.beginGroup();
    DesktopOptions o;
    // A missing key reads as 1, so both switches start on.
    o.followPrograms = file.GetInt(ownSection(), kFollow, 1) != 0;
    o.changeNotices = file.GetInt(ownSection(), kNotices, 1) != 0;
    o.unlinkedProfile = profileOf(file, kUnlinked);
    o.handProfile = profileOf(file, kHand);
    file.endGroup();
    return o;
}

bool DesktopOptions::writeFollowPrograms(const QString& path, bool on) {
    return ProfileFile(path).WriteInt(ownSection(), kFollow, on ? 1 : 0);
}

bool DesktopOptions::writeChangeNotices(const QString& path, bool on) {
    return ProfileFile(path).WriteInt(ownSection(), kNotices, on ? 1 : 0);
}

bool DesktopOptions::writeUnlinkedProfile(const QString& path, int profile) {
    // -1 passes because it is stored as 0, which profileOf reads back as -1.
    if (profile != -1 && !isProfile(profile)) {
        return false;
    }
    return ProfileFile(path).WriteInt(ownSection(), kUnlinked, profile + 1);
}

bool DesktopOptions::writeHandProfile(const QString& path, int profile) {
    // An out-of-range profile returns false without opening the file.
    return isProfile(profile) && ProfileFile(path).WriteInt(ownSection(), kHand, profile + 1);
}

}  // namespace tx::common
