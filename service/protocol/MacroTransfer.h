#pragma once

#include "common/MacroEvent.h"
#include "common/MacroList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace tx::common {
struct MouseSettings;
}

namespace tx::service {

class ReportProtocol;

// Macros between the macro files and the mouse's macro slots: one macro by
// its number, the rebuild of every macro button and macro, and the read-back
// of a slot into a macro file.
class MacroTransfer {
public:
    static constexpr int kReadBackSlots = 7;
    // The slots a macro number may address: one per "MACRO_LIST" number.
    // Anything else would land in other parts of the mouse's memory.
    static constexpr int kSlots = common::MacroList::kMaxMacros;
    static constexpr bool validSlot(int64_t number) { return number >= 0 && number < kSlots; }

    // settingsPath: Mouse.ini (its "MACRO_LIST"); macroFolder ends with '/';
    // newMacroBase: the language text a read-back macro is named from.
    MacroTransfer(ReportProtocol& protocol, QString settingsPath, QString macroFolder,
                  std::function<QString()> newMacroBase);

    // The mouse's slots are numbered by the order in which the five
    // profiles' macro buttons name their macros (each name once), not by
    // the "MACRO_LIST" numbers: seven slots hold any seven of twenty macros
    // (common::MacroSlots::order).
    static QStringList slotOrder(const common::MouseSettings& settings);

    // The macro "MACRO_LIST" names with `number`, into the slot the buttons
    // play it from, and the buttons that play it with its file's loop count;
    // nothing when no button plays it, so that no other macro's slot is
    // overwritten. With clear set, that slot is filled with 200 zero bytes
    // instead. A number outside the slots sends nothing.
    void writeByNumber(const common::MouseSettings& settings, int number, bool clear);
    // Every code-6 button of the five profiles and every macro they name.
    void rebuild(const common::MouseSettings& settings);
    // Slot n of the mouse into the file of the macro the buttons play from
    // it. A slot no button plays is kept only under a new name (and a new
    // "MACRO_LIST" entry) when number n is free: it may hold an old macro,
    // which must not replace a file of the user's. An existing file keeps
    // its loop setting and other keys; only its events are replaced, and
    // only when they differ.
    void readBack(const common::MouseSettings& settings, int slot);

private:
    void writeSlot(int slot, const QString& name);
    // The device code of button b of profile p, a macro button, with its
    // slot in order and its macro file's loop count.
    void writeMacroButton(const common::MouseSettings& settings, const QStringList& order, int p,
                          int b);
    void saveReadBack(const QString& path, int count, const common::MacroBlock& block);

    ReportProtocol& protocol_;
    QString settingsPath_;
    QString macroFolder_;
    std::function<QString()> newMacroBase_;
};

}  // namespace tx::service
