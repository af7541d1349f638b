/*
 * Works on the macro buttons of the five profiles in a MouseSettings. forEachMacroButton walks
 * them profile by profile and button by button, and order, switchOff and rename use that walk, so
 * slot numbering, counting and renaming agree. fits repeats the walk with one button treated as
 * playing a given name. fitSlots turns off the macros that order puts past kSlots, and assign and
 * resolve keep a record's name and parameter B in step.
 */
#include "common/MacroSlots.h"

#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MouseSettings.h"

#include <algorithm>

namespace tx::common {

namespace {

// Runs f on every macro button of the five profiles.
template <typename Settings, typename F>
void forEachMacroButton(Settings& settings, F f) {
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        for (int b = 0; b < ProfileGroup::kButtons; ++b) {
            auto& record = settings.groups[p].buttons[b];
            if (record.code == kCodeMacro) {
                f(record, p, b);
            }
        }
    }
}

}  // namespace

QStringList MacroSlots::order(const MouseSettings& settings) {
    QStringList names;
    forEachMacroButton(settings, [&](const ButtonAssignment& record, int, int) {
        // A name's first appearance fixes its slot. For example, profile 0 playing A, B, A and
        // profile 1 playing C gives A, B, C.
        if (const QString name = record.macro(); !names.contains(name)) {
            names.append(name);
        }
    });
    return names;
}

bool MacroSlots::played(const MouseSettings& settings, const QString& name) {
    return !name.isEmpty() && order(settings).contains(name);
}

bool MacroSlots::fits(const MouseSettings& settings, int profile, int button, const QString& name) {
    QStringList names;
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        for (int b = 0; b < ProfileGroup::kButtons; ++b) {
            const ButtonAssignment& record = settings.groups[p].buttons[b];
            // The target button is counted even if it is not a macro button yet, and with `name`
            // in place of its current macro.
            const bool target = p == profile && b == button;
            if (!target && record.code != kCodeMacro) {
                continue;
            }
            if (const QString n = target ? name : record.macro(); !names.contains(n)) {
                names.append(n);
            }
        }
    }
    // For example, with seven different macros already played, a target playing an eighth gives 8
    // > 7, so false. Replacing a macro's only use keeps the count at seven.
    return names.size() <= kSlots;
}

void MacroSlots::assign(ButtonAssignment& record, int button, const QString& name, int index,
                        int mode, int loopTime) {
    record.code = kCodeMacro;
    // The index goes in the low bits and the mode bit in the high bits. For example, index 3
    // played while held gives 0x83, and played once or repeating gives 0x43.
    record.paramB = uint8_t(index | (mode == kRunWhileHeld ? kWhileHeldBit : kOnceOrRepeatingBit));
    record.setMacro(name);
    // The one-byte repeat count: 300 becomes 255 and -1 becomes 0.
    record.paramA = uint8_t(std::clamp(loopTime, 0, MacroFile::kMaxLoopTime));
    // The number byte is the only thing that tells repeating from once. It is kContinuousMacro for
    // repeating, otherwise button + 1 (button 0 gives 1).
    record.number =
        mode == kRunRepeating ? ButtonAssignment::kContinuousMacro : uint8_t(button + 1);
}

int MacroSlots::resolve(ButtonAssignment& record, const QStringList& names) {
    const QString stored = record.macro();
    // A stored name takes priority. Only a record without a name falls back to the index bits of
    // parameter B.
    const int index = stored.isEmpty() ? (record.paramB & kIndexBits) : int(names.indexOf(stored));
    // The record is left untouched when the macro cannot be found.
    if (index < 0 || index >= names.size()) {
        return -1;
    }
    // The mode bits are kept and the index is replaced. The name field gets the listed name, which
    // also fills it for a record that had only an index.
    record.paramB = uint8_t((record.paramB & kModeBits) | index);
    record.setMacro(names[index]);
    return index;
}

int MacroSlots::switchOff(MouseSettings& settings, const QString& name) {
    int changed = 0;
    forEachMacroButton(settings, [&](ButtonAssignment& record, int, int) {
        if (record.macro() == name) {
            // Only the code changes. The name and parameters stay in the record.
            record.code = kCodeOff;
            ++changed;
        }
    });
    return changed;
}

QStringList MacroSlots::fitSlots(MouseSettings& settings) {
    // mid(kSlots) gives the names from the eighth on, and is empty when seven or fewer macros are
    // played.
    const QStringList dropped = order(settings).mid(kSlots);
    for (const QString& name : dropped) {
        // Each call turns off every button of that macro, so afterwards order() holds at most
        // kSlots names.
        switchOff(settings, name);
    }
    return dropped;
}

int MacroSlots::rename(MouseSettings& settings, const QString& from, const QString& to) {
    int changed = 0;
    forEachMacroButton(settings, [&](ButtonAssignment& record, int, int) {
        if (record.macro() == from) {
            record.setMacro(to);
            ++changed;
        }
    });
    return changed;
}

}  // namespace tx::common
