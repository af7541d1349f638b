#pragma once

#include "common/ButtonAssignment.h"
#include "common/Utf16Field.h"

#include <cstdint>

namespace tx::common {

// One profile: a "GROUP" / "GROUP%d" section.
struct ProfileGroup {
    static constexpr int kButtons = 11;

    char16_t name[260];                  // "Name"
    char16_t exe[260];                   // "Exe"
    ButtonAssignment buttons[kButtons];  // "ButtonAssigned1" .. "ButtonAssigned11"
    int32_t dpi;                         // "DPI"

    QString nameText() const { return fieldText(name); }
    QString exeText() const { return fieldText(exe); }
};
static_assert(sizeof(ProfileGroup) == 8128);

}  // namespace tx::common
