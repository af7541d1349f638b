/*
 * Reads and writes the mouse settings record in a profile file. Every read or write opens one
 * beginGroup/endGroup span on a ProfileFile, and endGroup's result is the success value.
 * writeRecord walks every key in one fixed order, and a KeyWriter decides which keys to write.
 * save writes all of them, complete writes only missing or unreadable keys, and saveChanges writes
 * only keys that differ from a baseline. load fills only the keys the file holds, so callers run
 * setDefaults first, as reload does before completing and validating.
 */
#include "common/MouseSettings.h"

#include "common/ButtonFunction.h"
#include "common/DeviceRanges.h"
#include "common/ProfileFile.h"
#include "common/SettingsKeys.h"
#include "common/UserSettingsFile.h"
#include "platform/Folders.h"

#include <cstring>

namespace tx::common {

namespace {

const QString kSetting = QStringLiteral("Setting");

// Reads each integer key in the table into its member. An absent key reads as -1, except the two
// click counters, which read as 0. skipProfile leaves profile as load chose it.
void readInts(MouseSettings& s, const ProfileFile& file, const SettingKey* begin,
              const SettingKey* end, bool skipProfile) {
    for (const SettingKey* k = begin; k != end; ++k) {
        if (skipProfile && k->field == &MouseSettings::profile) {
            continue;
        }
        const bool counter =
            k->field == &MouseSettings::leftCount || k->field == &MouseSettings::rightCount;
        s.*(k->field) = file.GetInt(kSetting, QLatin1String(k->key), counter ? 0 : -1);
    }
}

// Writes a record's keys: all of them; (completing) only those the file
// lacks or cannot read; or (with a baseline) only those whose values differ
// from it. Neither of the last two undoes a value another program wrote
// after this record was read.
struct KeyWriter {
    ProfileFile& file;
    bool completing = false;
    // A non-null base selects diff mode. In that mode, every call must pass a non-null `before`.
    const MouseSettings* base = nullptr;
    // Counts the keys actually written, so saveChanges can tell a change from none.
    int written = 0;

    void integer(const QString& section, const QString& key, int value, const int32_t* before) {
        // In diff mode a key is written only when its value differs from the baseline. Otherwise
        // every key is written, unless completing. When completing, a key is written only if the
        // file's string for it is empty. For example, a file holding a DPI value keeps it.
        if (base ? *before != value : !completing || file.GetString(section, key).isEmpty()) {
            file.WriteInt(section, key, value);
            ++written;
        }
    }
    template <typename Record>
    void record(const QString& section, const QString& key, const Record& value,
                const Record* before) {
        // Used only to probe whether the file's record can be read back when completing.
        Record scratch;
        // Compared as the bytes the file holds.
        if (base ? std::memcmp(before, &value, sizeof value) != 0
                 : !completing || !file.GetStruct(section, key, &scratch, sizeof scratch)) {
            file.WriteStruct(section, key, &value, sizeof value);
            ++written;
        }
    }
};

void writeInts(const MouseSettings& s, KeyWriter& out, const SettingKey* begin,
               const SettingKey* end) {
    for (const SettingKey* k = begin; k != end; ++k) {
        out.integer(kSetting, QLatin1String(k->key), s.*(k->field),
                    out.base ? &(out.base->*(k->field)) : nullptr);
    }
}

// On a failed read the target keeps its value, so the -1 from setDefaults survives a missing key.
template <typename Record>
void readRecord(const ProfileFile& file, const QString& key, Record& target) {
    Record scratch;
    if (file.GetStruct(kSetting, key, &scratch, sizeof scratch)) {
        target = scratch;
    }
}

void readDpiRecords(MouseSettings& s, const ProfileFile& file) {
    for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
        readRecord(file, dpiStageKey(i), s.dpiStages[i]);
    }
}

// Writes only DPI and the button records. The Name and Exe that readGroup reads are never written
// here, so the file's values stay.
void writeGroup(KeyWriter& out, const ProfileGroup& group, int index,
                const ProfileGroup* before = nullptr) {
    const QString section = MouseSettings::groupSection(index);
    out.integer(section, QStringLiteral("DPI"), group.dpi, before ? &before->dpi : nullptr);
    for (int b = 0; b < ProfileGroup::kButtons; ++b) {
        out.record(section, buttonKey(b), group.buttons[b], before ? &before->buttons[b] : nullptr);
    }
}

// The order of writing is: leading integers, the DPI stage records, the lighting mode records, the
// trailing integers, then each profile's group.
void writeRecord(const MouseSettings& s, KeyWriter& out) {
    writeInts(s, out, std::begin(kLeadingSettingKeys), std::end(kLeadingSettingKeys));
    for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
        out.record(kSetting, dpiStageKey(i), s.dpiStages[i],
                   out.base ? &out.base->dpiStages[i] : nullptr);
    }
    for (int i = 0; i < MouseSettings::kLedModes; ++i) {
        out.record(kSetting, ledModeKey(i), s.ledModes[i],
                   out.base ? &out.base->ledModes[i] : nullptr);
    }
    writeInts(s, out, std::begin(kTrailingSettingKeys), std::end(kTrailingSettingKeys));
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        writeGroup(out, s.groups[p], p, out.base ? &out.base->groups[p] : nullptr);
    }
}

void readGroup(const ProfileFile& file, ProfileGroup& group, int index) {
    const QString section = MouseSettings::groupSection(index);
    setFieldText(group.name, file.GetString(section, QStringLiteral("Name")));
    setFieldText(group.exe, file.GetString(section, QStringLiteral("Exe")));
    // A missing DPI key reads as -1, like the other unset integers.
    group.dpi = file.GetInt(section, QStringLiteral("DPI"), -1);
    for (int b = 0; b < ProfileGroup::kButtons; ++b) {
        // Cleared before each read: a missing or damaged record reads as
        // zeros, which validation then replaces with the button's default.
        ButtonAssignment scratch;
        std::memset(&scratch, 0, sizeof scratch);
        file.GetStruct(section, buttonKey(b), &scratch, sizeof scratch);
        group.buttons[b] = scratch;
    }
}

// A button's factory function: its default code with no parameters or keys.
void resetButton(ButtonAssignment& r, int button) {
    // paramA is 1 and paramB is 0, the same values setDefaults gives every button.
    r.code = ButtonFunction::defaultCode(button);
    r.paramA = 1;
    r.paramB = 0;
    std::memset(r.keys, 0, sizeof r.keys);
}

}  // namespace

QString MouseSettings::userFilePath() {
    return platform::Folders::user() + QStringLiteral("Mouse.ini");
}

QString MouseSettings::groupSection(int profile) {
    // Profile 0 maps to GROUP, and profile 2 maps to GROUP2.
    return profile == 0 ? QStringLiteral("GROUP") : QString::asprintf("GROUP%d", profile);
}

void MouseSettings::setDefaults() {
    // Zeroed first, so the name, the exe and any bytes not set below hold known values for
    // byte-wise comparisons.
    std::memset(groups, 0, sizeof groups);
    for (const SettingKey& k : kLeadingSettingKeys) {
        this->*(k.field) = -1;
    }
    for (const SettingKey& k : kTrailingSettingKeys) {
        this->*(k.field) = -1;
    }
    for (DpiStageInfo& d : dpiStages) {
        d = {-1, -1, -1, -1};
    }
    for (LedModeInfo& l : ledModes) {
        l = {-1, -1, -1};
    }
    for (ProfileGroup& g : groups) {
        g.dpi = -1;
        for (int b = 0; b < ProfileGroup::kButtons; ++b) {
            // Button numbers are one-based: index 0 gets number 1.
            g.buttons[b].number = uint8_t(b + 1);
            g.buttons[b].code = 0xFF;
            g.buttons[b].paramA = 1;
            g.buttons[b].paramB = 0;
        }
    }
}

void MouseSettings::load(const QString& path, int profileArgument, QString* pendingStamp) {
    ProfileFile file(path);
    file.beginGroup();  // one snapshot of the file for the whole record
    if (pendingStamp) {
        *pendingStamp = PendingChanges::stamp(file);
    }
    // A profileArgument of -1 means the Profile key decides. If that key is also missing, profile
    // 0 is used. Any other argument is taken as given, without a range check.
    int current = profileArgument;
    if (current == -1) {
        current = file.GetInt(kSetting, QStringLiteral("Profile"), -1);
    }
    profile = current == -1 ? 0 : current;
    readInts(*this, file, std::begin(kLeadingSettingKeys), std::end(kLeadingSettingKeys), true);
    readDpiRecords(*this, file);
    for (int i = 0; i < kLedModes; ++i) {
        readRecord(file, ledModeKey(i), ledModes[i]);
    }
    readInts(*this, file, std::begin(kTrailingSettingKeys), std::end(kTrailingSettingKeys), false);
    for (int p = 0; p < kProfiles; ++p) {
        readGroup(file, groups[p], p);
    }
    file.endGroup();
}

bool MouseSettings::save(const QString& path, PendingChanges::Marker marker) const {
    ProfileFile file(path);
    file.beginGroup();
    // A full save marks pending changes unconditionally, before any key is written.
    if (marker == PendingChanges::Marker::Set) {
        PendingChanges::mark(file);
    }
    KeyWriter out{file};
    writeRecord(*this, out);
    return file.endGroup();
}

bool MouseSettings::saveChanges(const QString& path, const MouseSettings& base,
                                PendingChanges::Marker marker) const {
    ProfileFile file(path);
    file.beginGroup();
    KeyWriter out{file, false, &base};
    writeRecord(*this, out);
    // Nothing differs: no replacement of the file and no marker.
    if (out.written > 0 && marker == PendingChanges::Marker::Set) {
        PendingChanges::mark(file);
    }
    return file.endGroup();
}

// Returns false without writing when the file has lost sections. A copy of the damaged file is
// kept instead.
bool MouseSettings::complete(const QString& path) const {
    ProfileFile file(path);
    file.beginGroup();
    if (UserSettingsFile::lostSections(file)) {
        // Filled in, its lost buttons would become placeholders for good.
        file.endGroup();
        UserSettingsFile::keepDamaged(path);
        return false;
    }
    KeyWriter out{file, true};
    writeRecord(*this, out);
    return file.endGroup();
}

bool MouseSettings::saveProfileGroup(const ProfileGroup& group, int index, const QString& path) {
    // An index outside 0 to kProfiles-1 returns false before the file is opened.
    if (index < 0 || index >= kProfiles) {
        return false;
    }
    ProfileFile file(path);
    file.beginGroup();
    // Marks pending changes, then writes every key of the group, since there is no baseline.
    PendingChanges::mark(file);
    KeyWriter out{file};
    writeGroup(out, group, index);
    return file.endGroup();
}

void MouseSettings::validate() {
    DeviceRanges::clampToDevice(*this);
}

// An out-of-range profile is ignored. The shared dpi follows the profile's own stage only when
// that stage is 0 to kDpiStages-1; otherwise it keeps its value.
void MouseSettings::selectProfile(int p) {
    if (p < 0 || p >= kProfiles) {
        return;
    }
    profile = p;
    const int32_t stage = groups[p].dpi;
    if (stage >= 0 && stage < kDpiStages) {
        dpi = stage;
    }
}

void MouseSettings::selectStage(int stage) {
    if (stage < 0 || stage >= kDpiStages) {
        return;
    }
    // Sets both the shared dpi and the current profile's stage. The profile's stage is skipped
    // when profile is out of range.
    dpi = stage;
    if (profile >= 0 && profile < kProfiles) {
        groups[profile].dpi = stage;
    }
}

// Completion runs on the record as loaded and before validation. The return value says only
// whether that completing write succeeded.
bool MouseSettings::reload(const QString& path, int profileArgument, QString* pendingStamp) {
    setDefaults();
    load(path, profileArgument, pendingStamp);
    const bool saved = complete(path);
    validate();
    return saved;
}

// The global values and all stage and lighting records are reset whatever p is. An out-of-range p
// only skips the group.
void MouseSettings::resetProfileDefaults(int p) {
    static constexpr int32_t kLevels[kDpiStages] = {3, 5, 7, 8, 10, 12};
    universalScrollEnabled = 0;
    mouseSensitivity = 5;
    accelerationEnabled = 0;
    acceleration = 1;
    ledStateOn = 1;
    ledColor = 0x0000FF;
    ledMode = 3;
    dpi = 1;
    pollingRate = 2;
    doubleClickSpeed = 12;
    wheelScrollLines = 1;
    for (int i = 0; i < kDpiStages; ++i) {
        // Each stage gets the same level in its three level fields. For example, stage 0 becomes
        // {0, 3, 3, 3}.
        dpiStages[i] = {0, kLevels[i], kLevels[i], kLevels[i]};
    }
    for (int i = 0; i < kLedModes; ++i) {
        // Lighting mode 1 gets 1 and mode 4 gets 3, while the other modes get 0. Every mode gets 4
        // and the factory speed for its other two fields.
        ledModes[i] = {i == 1 ? 1 : i == 4 ? 3 : 0, 4, DeviceRanges::kFactoryLedSpeed};
    }
    if (p < 0 || p >= kProfiles) {
        return;
    }
    ProfileGroup& g = groups[p];
    g.dpi = 1;
    for (int b = 0; b < ProfileGroup::kButtons; ++b) {
        resetButton(g.buttons[b], b + 1);
    }
}

void MouseSettings::setShippedDefaults() {
    setDefaults();
    for (int p = 0; p < kProfiles; ++p) {
        resetProfileDefaults(p);
    }
    // These values are not covered by resetProfileDefaults, so they are set here after all
    // profiles are reset.
    profile = 0;
    leftCount = 0;
    rightCount = 0;
    trayEnabled = 1;
    buttonCount = 9;
}

bool MouseSettings::writeProfile(const QString& path, int value) {
    return ProfileFile(path).WriteInt(kSetting, QStringLiteral("Profile"), value);
}

bool MouseSettings::writeDevice(const QString& path, int open) {
    return ProfileFile(path).WriteInt(kSetting, QStringLiteral("Device"), open);
}

bool MouseSettings::writeClickCounts(const QString& path, int left, int right) {
    ProfileFile file(path);
    // Both counters are written inside one group, so they land in the file together.
    file.beginGroup();
    file.WriteInt(kSetting, QStringLiteral("LeftCount"), left);
    file.WriteInt(kSetting, QStringLiteral("RightCount"), right);
    return file.endGroup();
}

void MouseSettings::readScrollAndTray(const QString& path) {
    ProfileFile file(path);
    file.beginGroup();
    universalScrollEnabled = file.GetInt(kSetting, QStringLiteral("UniversalScrollEnabled"), -1);
    trayEnabled = file.GetInt(kSetting, QStringLiteral("TrayEnabled"), -1);
    file.endGroup();
}

bool MouseSettings::writePollingRate(const QString& path, int rate) {
    ProfileFile file(path);
    file.beginGroup();
    // Only the PollingRate key is written, marked as pending. Other unsaved edits of a record stay
    // out of the file.
    PendingChanges::mark(file);
    file.WriteInt(kSetting, QStringLiteral("PollingRate"), rate);
    return file.endGroup();
}

void MouseSettings::readDpiStages(const QString& path) {
    ProfileFile file(path);
    file.beginGroup();
    readDpiRecords(*this, file);
    file.endGroup();
    // Clamps the whole record, not only the stages just read.
    DeviceRanges::clampToDevice(*this);
}

// A missing Device key reads as 0.
int MouseSettings::readDevice(const QString& path) {
    return ProfileFile(path).GetInt(kSetting, QStringLiteral("Device"), 0);
}

}  // namespace tx::common
