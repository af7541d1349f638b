#pragma once

#include "common/ButtonAssignment.h"

#include <array>
#include <cstdint>

namespace tx::common {

// Button function codes (byte 1 of a ButtonAssignment).
enum ButtonCode : uint8_t {
    kCodeNone = 0,
    kCodeClick = 1,
    kCodeMenu = 2,
    kCodeMiddle = 3,
    kCodeDoubleClick = 4,
    kCodeKey = 5,
    kCodeMacro = 6,
    kCodeOff = 7,
    kCodeRapidFire = 9,
    kCodeButton4 = 10,
    kCodeButton5 = 11,
    kCodeDpiUp = 12,
    kCodeDpiDown = 13,
    kCodeDpiSwitch = 14,
    kCodeDpiShift = 15,
    kCodeGameKey = 21,
    kCodeProfileUp = 23,
    kCodeProfileDown = 24,
    kCode25 = 25,
    kCodePlayPause = 32,
    kCodeStop = 33,
    kCodePrevious = 34,
    kCodeNext = 35,
    kCode36 = 36,
    kCodeVolumeUp = 37,
    kCodeVolumeDown = 38,
    kCodeMute = 39,
    kCodeScrollUp = 48,
    kCodeScrollDown = 49,
    kCodeScrollLeft = 50,
    kCodeScrollRight = 51,
    kCodeCut = 64,  // 64-72: editing shortcuts done by the service
    kCodeCopy = 65,
    kCodePaste = 66,
    kCodeUndo = 67,
    kCodeSelectAll = 68,
    kCodeFind = 69,
    kCodeNew = 70,
    kCodePrint = 71,
    kCodeSave = 72,
    kCodeSwapWindows = 80,  // 80-85: window and system commands done by the service
    kCodeCloseWindow = 81,
    kCodeLockPc = 82,
    kCodeOpenExplorer = 83,
    kCodeRun = 84,
    kCodeShowDesktop = 85,
    kCodeDpiFun = 96,
    kCodeHandSwitch = 99,
    kCodeLedSwitch = 100,
    kCodeGunFire = 101,
    kCodeShift1 = 113,  // 113-117: profile shift 1-5
    kCodeShift5 = 117,
    kCodeInvalid = 0xFF,
};

// Who carries a function out.
enum class Executor { Nobody, Mouse, Service };

using DeviceCode = std::array<uint8_t, 4>;

// The single table tying code, name, validity, device code and executor.
class ButtonFunction {
public:
    // True for the codes that survive validation of the settings.
    static bool isValid(uint8_t code);
    // The "BUTTONPAGE" language key naming the function; nullptr for code 5
    // (named by its key), 25, 36 and unknown codes.
    static const char* nameKey(uint8_t code);
    static Executor executor(uint8_t code);
    // Default code of button 1-11 (0 for others).
    static uint8_t defaultCode(int button);

    // The four bytes written into the mouse for the record. A macro (code 6)
    // uses slot = parameter B bits 0-5 and the loop count parameter A (0
    // taken as 1), or 0xFFFF for a continuous macro; the service, which knows
    // the slot and the file's loop count, uses encodeMacro.
    static DeviceCode encode(const ButtonAssignment& record);
    static DeviceCode encodeMacro(const ButtonAssignment& record, uint8_t slot, uint16_t loops);
    // Read-back: sets the record's code (and the parameters that code keeps
    // in the device code) from four bytes of the mouse. False, with the record
    // unchanged, when nothing matches.
    static bool decode(const DeviceCode& device, ButtonAssignment& record);
};

}  // namespace tx::common
