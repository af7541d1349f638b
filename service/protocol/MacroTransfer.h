#pragma once

#include "common/MacroEvent.h"
#include "common/MacroList.h"
#include "common/MacroSlots.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>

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
    // The slots the mouse has; nothing is ever written past the last one.
    static constexpr int kDeviceSlots = common::MacroSlots::kSlots;
    static constexpr int kReadBackSlots = kDeviceSlots;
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
    // instead. A number outside the slots, or a slot the mouse does not
    // have, sends nothing.
    void writeByNumber(const common::MouseSettings& settings, int number, bool clear);
    // Every code-6 button of the five profiles and every macro they name, as
    // far as the mouse has slots for them: a macro past its last slot, and
    // the buttons that play it, are left out and logged.
    void rebuild(const common::MouseSettings& settings);

    // The pending-changes stamps of the macro files rebuild() sends. An
    // upload starts with beginUpload(); after it reached the mouse whole,
    // clearUploadedMarkers() clears the marker of each file that still holds
    // the stamp its sent content was read with.
    void beginUpload() { sentStamps_.clear(); }
    void clearUploadedMarkers();
    // Notes the stamps of the macros the buttons play as they are now, for
    // clearUploadedMarkers() after a sync that left them in the mouse.
    void noteMarkers(const common::MouseSettings& settings);
    // Whether a macro some button plays from a slot holds changes the mouse
    // has not received.
    bool changesPending(const common::MouseSettings& settings) const;
    // Slot n of the mouse into the file of the macro the buttons play from
    // it. A slot no button plays is kept only under a new name (and a new
    // "MACRO_LIST" entry) when number n is free and the new name is neither
    // listed nor an existing file: it may hold an old macro, which must not
    // replace a file of the user's. An existing file keeps
    // its loop setting and other keys; only its events are replaced, and
    // only when they differ.
    void readBack(const common::MouseSettings& settings, int slot);
    // Events read from slot n kept as readBack() keeps them.
    void keep(const common::MouseSettings& settings, int slot, common::MacroBlock events);

private:
    // Returns the file's pending-changes stamp read with the content sent.
    QString writeSlot(int slot, const QString& name);
    // The device code of button b of profile p, a macro button, with its
    // slot in order and its macro file's loop count (its stamp noted).
    void writeMacroButton(const common::MouseSettings& settings, const QStringList& order, int p,
                          int b);
    void saveReadBack(const QString& path, int count, const common::MacroBlock& block);
    void noteSent(const QString& path, const QString& stamp);

    ReportProtocol& protocol_;
    QString settingsPath_;
    QString macroFolder_;
    std::function<QString()> newMacroBase_;
    // Path -> stamp of what was sent; empty when the file changed between
    // two readings of one upload (it then stays pending).
    std::map<QString, QString> sentStamps_;
};

}  // namespace tx::service
