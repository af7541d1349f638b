#pragma once

#include <QString>
#include <QStringList>

namespace tx::common {

struct ButtonAssignment;
struct MouseSettings;

// How buttons refer to macros and how the macros they play fill the mouse's
// slots. A macro button stores its macro's name (the reference) and, in
// parameter B, the macro's index in the shown name list (kept for the files'
// other readers). The mouse numbers its slots by the order in which the five
// profiles' macro buttons name their macros, each name once; the service
// writes and reads back the slots in that order, the window counts by it.
class MacroSlots {
public:
    // Different macros the mouse holds and reads back (slots 0-6).
    static constexpr int kSlots = 7;
    // Parameter B of a macro button: the index bits and the run-mode bits.
    static constexpr int kIndexBits = 0x3F;
    static constexpr int kModeBits = 0xC0;
    static constexpr int kOnceOrRepeatingBit = 0x40;
    static constexpr int kWhileHeldBit = 0x80;

    // How a macro button plays its macro, in the order the macro chooser
    // offers them: once per press, repeating until pressed again (the
    // button's number byte says so), or while the button is held.
    enum RunMode { kRunOnce = 0, kRunRepeating = 1, kRunWhileHeld = 2 };
    // Makes button `button` (0-10) play macro `name`, listed at `index`, in
    // `mode`; the repeat count is one byte, a larger count kept at the most
    // it holds.
    static void assign(ButtonAssignment& record, int button, const QString& name, int index,
                       int mode, int loopTime);

    // The names in slot order: profile 0 to 4, button 0 to 10.
    static QStringList order(const MouseSettings& settings);
    // True when a macro button of any profile plays name.
    static bool played(const MouseSettings& settings, const QString& name);
    // True when button `button` of `profile` may play name: the different
    // macros of all profiles, with that button playing name, fit the slots.
    static bool fits(const MouseSettings& settings, int profile, int button, const QString& name);

    // The index of the record's macro in names, written back into parameter
    // B and the name field: from the stored name when it is listed, from
    // parameter B only for a record without a name. -1 when the macro is
    // gone (a stored name that is not listed, or an index past the end).
    static int resolve(ButtonAssignment& record, const QStringList& names);
    // Every macro button of the five profiles that plays name becomes
    // "button off". The number of buttons changed.
    static int switchOff(MouseSettings& settings, const QString& name);
    // Every macro button whose macro comes after the kSlots-th in slot order
    // becomes "button off"; the names of those macros, in that order.
    static QStringList fitSlots(MouseSettings& settings);
    // Every macro button that plays `from` plays `to` (the same macro under
    // its new name). The number of buttons changed.
    static int rename(MouseSettings& settings, const QString& from, const QString& to);
};

}  // namespace tx::common
