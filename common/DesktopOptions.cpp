#include "common/DesktopOptions.h"

#include "common/ProfileFile.h"

namespace tx::common {

namespace {

const QString kSection = QStringLiteral("Desktop");
const QString kFollow = QStringLiteral("FollowPrograms");
const QString kNotices = QStringLiteral("ChangeNotices");

}  // namespace

DesktopOptions DesktopOptions::read(const QString& path) {
    ProfileFile file(path);
    file.beginGroup();
    DesktopOptions o;
    o.followPrograms = file.GetInt(kSection, kFollow, 1) != 0;
    o.changeNotices = file.GetInt(kSection, kNotices, 1) != 0;
    file.endGroup();
    return o;
}

bool DesktopOptions::writeFollowPrograms(const QString& path, bool on) {
    return ProfileFile(path).WriteInt(kSection, kFollow, on ? 1 : 0);
}

bool DesktopOptions::writeChangeNotices(const QString& path, bool on) {
    return ProfileFile(path).WriteInt(kSection, kNotices, on ? 1 : 0);
}

}  // namespace tx::common
