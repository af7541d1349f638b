#pragma once

#include "common/DpiStageInfo.h"
#include "common/LedModeInfo.h"
#include "common/PendingChanges.h"
#include "common/ProfileGroup.h"

#include <QString>
#include <cstdint>

namespace tx::common {

// The in-memory mirror of Mouse.ini (field order and sizes are fixed, as the
// record's size check below holds them; all integers signed 32-bit, -1
// meaning "not set" until validation). Each program keeps its own copy,
// rebuilt from the file.
struct MouseSettings {
    static constexpr int kProfiles = 5;
    static constexpr int kDpiStages = 6;
    static constexpr int kLedModes = 6;

    int32_t reserved;
    int32_t leftCount;                   // "LeftCount"
    int32_t rightCount;                  // "RightCount"
    int32_t buttonCount;                 // "MouseButtons"
    int32_t profile;                     // "Profile": current profile 0-4
    int32_t trayEnabled;                 // "TrayEnabled"
    ProfileGroup groups[kProfiles];      // "GROUP", "GROUP1" .. "GROUP4"
    int32_t universalScrollEnabled;      // "UniversalScrollEnabled"
    int32_t mouseSensitivity;            // "MouseSensitivity"
    int32_t accelerationEnabled;         // "AccelerationEnabled"
    int32_t ledStateOn;                  // "LedStateOn"
    int32_t ledColor;                    // "LedColor": byte 0 is the first colour byte sent
    int32_t dpi;                         // "DPI": current DPI stage index
    DpiStageInfo dpiStages[kDpiStages];  // "DPI_INFO1" .. "DPI_INFO6"
    int32_t pollingRate;                 // "PollingRate": report-rate code 1-8
    int32_t doubleClickSpeed;            // "DoubleClickSpeed"
    int32_t wheelScrollLines;            // "WheelScrollLines"
    int32_t ledMode;                     // "LedMode": 1-4
    LedModeInfo ledModes[kLedModes];     // "LED_MODE_INFO1" .. "LED_MODE_INFO6"
    int32_t acceleration;                // "Acceleration": preset 1-13

    // The user's settings file: <user folder>/Mouse.ini.
    static QString userFilePath();
    // The section of a profile: "GROUP" for 0, "GROUP%d" for 1-4.
    static QString groupSection(int profile);

    // Zeroes the groups, sets every "Setting" integer, record field and group
    // "DPI" to -1 and every button to (number, 0xFF, 1, 0).
    void setDefaults();
    // Fills the record from the file (missing keys keep their defaults; a
    // missing or damaged button record reads as zeros). With profile -1 the
    // current profile is the file's "Profile", else the argument; -1 -> 0.
    // pendingStamp, when given, receives the file's pending-changes stamp as
    // of the same reading.
    void load(const QString& path, int profile = -1, QString* pendingStamp = nullptr);
    // Writes every value (not "Name"/"Exe") as one replacement of the file,
    // with the pending-changes marker set unless told to keep it.
    bool save(const QString& path,
              PendingChanges::Marker marker = PendingChanges::Marker::Set) const;
    // Writes only the values that differ from base (the record as this
    // program last loaded or saved it), as one replacement, with the marker
    // set unless told to keep it; when nothing differs the file is left as
    // it is. A value another program saved meanwhile thus stays unless this
    // record changed the same key.
    bool saveChanges(const QString& path, const MouseSettings& base,
                     PendingChanges::Marker marker = PendingChanges::Marker::Set) const;
    // Writes one group's "DPI" and its eleven button records (a change).
    static bool saveProfileGroup(const ProfileGroup& group, int index, const QString& path);
    // Brings every value into what the mouse takes, in memory (not written
    // back): DeviceRanges::clampToDevice. Every load of a record ends with it.
    void validate();
    // Makes p (0-4) the current profile; the current DPI stage follows the
    // profile's own, so the pages show and edit that profile's stage.
    void selectProfile(int p);
    // The current profile the pages and commands edit: an invalid stored
    // value edits the first.
    int currentProfile() const { return profile >= 0 && profile < kProfiles ? profile : 0; }
    // Makes stage (0-5) the current DPI stage, of the current profile too.
    void selectStage(int stage);
    // Writes the keys the file lacks or cannot read, with this record's
    // values, as one replacement; every readable key stays as it stands, so
    // a value another program saved after this record was read is never
    // undone. The pending-changes marker is not touched. A file cut short
    // (UserSettingsFile::lostSections) is not filled in but copied aside as
    // damaged, and false returned.
    bool complete(const QString& path) const;
    // Defaults, load, complete (so every key is in the file), validate.
    // Returns the result of the completion.
    bool reload(const QString& path, int profile = -1, QString* pendingStamp = nullptr);
    // The factory values of the shared settings and of profile p.
    void resetProfileDefaults(int p);
    // The settings a new installation starts from, as the program folder's
    // Mouse.ini holds them: defaults, the factory values of every profile,
    // the first profile current, the counters at zero, the tray companion on
    // and nine buttons shown.
    void setShippedDefaults();

    // Single keys of the service: "Profile", "Device", the two click counters;
    // reads "UniversalScrollEnabled" and "TrayEnabled" into the record.
    static bool writeProfile(const QString& path, int profile);
    static bool writeDevice(const QString& path, int open);
    static bool writeClickCounts(const QString& path, int left, int right);
    void readScrollAndTray(const QString& path);
    // Single keys of the configuration program: "PollingRate" (a change), the
    // six DPI stages into the record, and "Device" (default 0).
    static bool writePollingRate(const QString& path, int rate);
    void readDpiStages(const QString& path);
    static int readDevice(const QString& path);
};
static_assert(sizeof(MouseSettings) == 40876);

}  // namespace tx::common
