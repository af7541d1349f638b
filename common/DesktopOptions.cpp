#include "common/DesktopOptions.h"

#include "common/ProfileFile.h"
#include "common/SettingsKeys.h"

namespace tx::common {

namespace {

const QString kFollow = QStringLiteral("FollowPrograms");
const QString kNotices = QStringLiteral("ChangeNotices");

}  // namespace

DesktopOptions DesktopOptions::read(const QString& path) {
    ProfileFile file(path);
    file.beginGroup();
    DesktopOptions o;
    o.followPrograms = file.GetInt(ownSection(), kFollow, 1) != 0;
    o.changeNotices = file.GetInt(ownSection(), kNotices, 1) != 0;
    file.endGroup();
    return o;
}

bool DesktopOptions::writeFollowPrograms(const QString& path, bool on) {
    return ProfileFile(path).WriteInt(ownSection(), kFollow, on ? 1 : 0);
}

bool DesktopOptions::writeChangeNotices(const QString& path, bool on) {
    return ProfileFile(path).WriteInt(ownSection(), kNotices, on ? 1 : 0);
}

}  // namespace tx::common
