#pragma once

#include "common/Utf16Field.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace tx::common {

// The function of one button ("ButtonAssigned%d" of a GROUP section), in the
// file's byte layout.
struct ButtonAssignment {
    static constexpr int kKeyEventCount = 60;          // (flags, usage) pairs
    static constexpr uint8_t kContinuousMacro = 0xFF;  // number byte of a repeating macro

    uint8_t number;                    // button 1-11, or kContinuousMacro
    uint8_t code;                      // button function code (ButtonFunction.h)
    uint8_t paramA;                    // meaning by code
    uint8_t paramB;                    // meaning by code
    uint8_t keys[2 * kKeyEventCount];  // key events; keys[1] is "byte 5"
    char16_t macroName[260];           // NUL-terminated, no folder or extension

    QString macro() const { return fieldText(macroName); }
    void setMacro(const QString& name) { setFieldText(macroName, name); }
    // Byte 5 of the record: a single key's usage and the third parameter of
    // some codes.
    uint8_t byte5() const { return keys[1]; }
    void setByte5(uint8_t value) { keys[1] = value; }
};
static_assert(sizeof(ButtonAssignment) == 644);
static_assert(offsetof(ButtonAssignment, keys) == 4);
static_assert(offsetof(ButtonAssignment, macroName) == 124);

}  // namespace tx::common
