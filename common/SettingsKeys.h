#pragma once

#include "common/MouseSettings.h"

#include <QString>
#include <cstdint>

namespace tx::common {

// One integer of section "Setting" of Mouse.ini and the record field that
// mirrors it.
struct SettingKey {
    const char* key;
    int32_t MouseSettings::*field;
};

// The "Setting" integers in the order the save routine writes them: those
// before the DPI stage and lighting records, then those after them.
inline constexpr SettingKey kLeadingSettingKeys[] = {
    {"Profile", &MouseSettings::profile},
    {"TrayEnabled", &MouseSettings::trayEnabled},
    {"MouseButtons", &MouseSettings::buttonCount},
    {"PollingRate", &MouseSettings::pollingRate},
    {"LeftCount", &MouseSettings::leftCount},
    {"RightCount", &MouseSettings::rightCount},
    {"WheelScrollLines", &MouseSettings::wheelScrollLines},
    {"MouseSensitivity", &MouseSettings::mouseSensitivity},
    {"DoubleClickSpeed", &MouseSettings::doubleClickSpeed},
    {"AccelerationEnabled", &MouseSettings::accelerationEnabled},
    {"Acceleration", &MouseSettings::acceleration},
    {"UniversalScrollEnabled", &MouseSettings::universalScrollEnabled},
};

inline constexpr SettingKey kTrailingSettingKeys[] = {
    {"DPI", &MouseSettings::dpi},
    {"LedStateOn", &MouseSettings::ledStateOn},
    {"LedColor", &MouseSettings::ledColor},
    {"LedMode", &MouseSettings::ledMode},
};

// The record keys, counted from 0: "DPI_INFO1" .. "DPI_INFO6" and
// "LED_MODE_INFO1" .. "LED_MODE_INFO6" of "Setting", "ButtonAssigned1" ..
// "ButtonAssigned11" of each profile's section.
// The suite's own section of Mouse.ini and of macro files, "TX90R4Linux":
// the Windows programs never read it, so keys only this suite knows live
// there.
const QString& ownSection();
QString dpiStageKey(int stage);
QString ledModeKey(int mode);
QString buttonKey(int button);

}  // namespace tx::common
