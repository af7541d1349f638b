#pragma once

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

    // Slot `number` from the macro "MACRO_LIST" names with that number, or
    // 200 zero bytes when clear is set. A number outside the slots sends
    // nothing.
    void writeByNumber(int number, bool clear);
    // Every code-6 button of the five profiles and every macro they name.
    void rebuild(const common::MouseSettings& settings);
    // Slot n of the mouse into a macro file (and "MACRO_LIST" when the slot
    // has no name yet).
    void readBack(int slot);

    // The slot order of the last rebuild.
    const QStringList& names() const { return names_; }

private:
    void writeSlot(int slot, const QString& name);

    ReportProtocol& protocol_;
    QString settingsPath_;
    QString macroFolder_;
    std::function<QString()> newMacroBase_;
    QStringList names_;
};

}  // namespace tx::service
