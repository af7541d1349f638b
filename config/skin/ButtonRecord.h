#pragma once

#include "common/MouseSettings.h"

namespace tx::skin {

// The record of button index `button` (0-10) in the profile currently
// selected in the settings; nullptr when either is out of range.
inline common::ButtonAssignment* buttonRecord(common::MouseSettings* settings, int button) {
    if (!settings || settings->profile < 0 ||
        settings->profile >= common::MouseSettings::kProfiles || button < 0 ||
        button >= common::ProfileGroup::kButtons) {
        return nullptr;
    }
    return &settings->groups[settings->profile].buttons[button];
}

}  // namespace tx::skin
