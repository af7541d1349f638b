/*
 * Moves macros between the macro files and the mouse's macro slots through ReportProtocol. The
 * slot a macro occupies comes from slotOrder(), not from its list number, and deviceHas() stops
 * every write past kDeviceSlots. rebuild() and writeByNumber() send slot contents and the macro
 * buttons' codes, and each file's pending-changes stamp is noted in sentStamps_ as it is read.
 * clearUploadedMarkers() later clears the markers of files whose stamp has not moved. readBack()
 * reads a slot in chunks, and keep() decides which file, if any, receives the events.
 */
#include "service/protocol/MacroTransfer.h"

#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/MacroSlots.h"
#include "common/MouseSettings.h"
#include "platform/Log.h"
#include "service/ServiceLog.h"
#include "service/protocol/DeviceEncoding.h"
#include "service/protocol/ReportProtocol.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>

namespace tx::service {

namespace {

// readBack() issues kMacroSlotSize / 50 reads of 50 bytes each; the integer division drops any
// remainder, which then stays zero in the contents.
constexpr int kReadChunk = 50;

// Slots lie back to back from address::kMacroSlots, so slot 2 starts at kMacroSlots + 2 *
// kMacroSlotSize; the sum is truncated to 16 bits.
uint16_t slotAddress(int slot) {
    return static_cast<uint16_t>(address::kMacroSlots + address::kMacroSlotSize * slot);
}

// Takes qsizetype so that indexOf()'s -1 for a name that is not in the order counts as not on the
// device.
bool deviceHas(qsizetype slot) {
    return slot >= 0 && slot < MacroTransfer::kDeviceSlots;
}

void logLeftOut(const QStringList& what) {
    if (!what.isEmpty()) {
        qCWarning(lcService).noquote()
            << QStringLiteral("not sent, the mouse has %1 macro slots: %2")
                   .arg(MacroTransfer::kDeviceSlots)
                   .arg(what.join(QStringLiteral(", ")));
    }
}

}  // namespace

MacroTransfer::MacroTransfer(ReportProtocol& protocol, QString settingsPath, QString macroFolder,
                             std::function<QString()> newMacroBase)
    : protocol_(protocol),
      settingsPath_(std::move(settingsPath)),
      macroFolder_(std::move(macroFolder)),
      newMacroBase_(std::move(newMacroBase)) {}

QString MacroTransfer::writeSlot(int slot, const QString& name) {
    // A missing file or event block (or a name that is no file name) plays
    // as an empty macro.
    std::array<uint8_t, ReportProtocol::kMacroSlotSize> data{};
    common::MacroBlock block{};
    int count = 0;
    QString stamp;
    if (const QString path = common::MacroFile::path(macroFolder_, name);
        !path.isEmpty() && common::MacroFile::read(path, &count, nullptr, &block, &stamp)) {
        // Each event takes 3 bytes of the block, so count events copy 3 * count bytes; the rest of
        // the slot stays zero.
        std::memcpy(data.data(), &block, 3 * static_cast<size_t>(count));
    }
    // The slot is written even when the file could not be read, which empties it; the returned
    // stamp is then empty.
    protocol_.writeMacroSlot(slotAddress(slot), data);
    return stamp;
}

void MacroTransfer::noteSent(const QString& path, const QString& stamp) {
    // The first reading of a path stores its stamp. A later reading with the same stamp keeps it,
    // and a differing one empties it.
    const auto [at, added] = sentStamps_.try_emplace(path, stamp);
    if (!added && at->second != stamp) {
        at->second.clear();
    }
}

void MacroTransfer::clearUploadedMarkers() {
    // Each noted file is cleared only if it still holds its stamp, then the map is emptied for the
    // next upload.
    for (const auto& [path, stamp] : sentStamps_) {
        common::PendingChanges::clearIfUnchanged(path, stamp);
    }
    sentStamps_.clear();
}

void MacroTransfer::noteMarkers(const common::MouseSettings& settings) {
    const QStringList order = slotOrder(settings);
    // Stops at the first index past kDeviceSlots, since macros there never reach the mouse.
    for (qsizetype slot = 0; slot < order.size() && deviceHas(slot); ++slot) {
        if (const QString path = common::MacroFile::path(macroFolder_, order[slot]);
            !path.isEmpty()) {
            noteSent(path, common::PendingChanges::stamp(path));
        }
    }
}

bool MacroTransfer::changesPending(const common::MouseSettings& settings) const {
    const QStringList order = slotOrder(settings);
    for (qsizetype slot = 0; slot < order.size() && deviceHas(slot); ++slot) {
        const QString path = common::MacroFile::path(macroFolder_, order[slot]);
        // A non-empty stamp marks changes not yet sent; names without a valid path are skipped.
        if (!path.isEmpty() && !common::PendingChanges::stamp(path).isEmpty()) {
            return true;
        }
    }
    return false;
}

QStringList MacroTransfer::slotOrder(const common::MouseSettings& settings) {
    return common::MacroSlots::order(settings);
}

void MacroTransfer::writeByNumber(const common::MouseSettings& settings, int number, bool clear) {
    if (!validSlot(number)) {
        return;
    }
    // The slot of the macro with that number: the buttons' order, not the
    // number, places it (and a cleared macro empties its own slot only).
    const QString name = common::MacroList(settingsPath_).nameAt(number);
    const QStringList order = slotOrder(settings);
    // An unnamed number, or a macro that no button plays, has no slot, so nothing is sent.
    const qsizetype slot = name.isEmpty() ? -1 : order.indexOf(name);
    if (slot < 0) {
        return;
    }
    if (!deviceHas(slot)) {
        logLeftOut({QStringLiteral("macro \"%1\" (slot %2)").arg(name).arg(slot + 1)});
        return;
    }
    // clear zeroes the slot and leaves the buttons' codes as they are.
    if (clear) {
        protocol_.writeMacroSlot(slotAddress(static_cast<int>(slot)),
                                 std::array<uint8_t, ReportProtocol::kMacroSlotSize>{});
        return;
    }
    writeSlot(static_cast<int>(slot), name);
    // The loop count lives in the buttons' codes: a changed loop setting
    // reaches the mouse with its events.
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        for (int b = 0; b < common::ProfileGroup::kButtons; ++b) {
            const common::ButtonAssignment& record = settings.groups[p].buttons[b];
            // Every button of every profile that plays this macro is rewritten, because each one
            // carries the loop count.
            if (record.code == common::kCodeMacro && record.macro() == name) {
                writeMacroButton(settings, order, p, b);
            }
        }
    }
}

void MacroTransfer::writeMacroButton(const common::MouseSettings& settings,
                                     const QStringList& order, int p, int b) {
    const common::ButtonAssignment& record = settings.groups[p].buttons[b];
    const QString name = record.macro();
    int loops = 0;  // 0, missing file and missing key all play once
    if (const QString path = common::MacroFile::path(macroFolder_, name); !path.isEmpty()) {
        QString stamp;
        common::MacroFile::read(path, nullptr, &loops, nullptr, &stamp);
        noteSent(path, stamp);
    }
    // A continuous macro sends 0xFFFF whatever the file holds; otherwise loops 0 becomes 1, and
    // loops 3 sends 3.
    const uint16_t count = record.number == common::ButtonAssignment::kContinuousMacro
                               ? 0xFFFF
                               : static_cast<uint16_t>(loops == 0 ? 1 : loops);
    // The slot index comes from order, so callers pass the same order that placed the slot.
    const auto code = common::ButtonFunction::encodeMacro(
        record, static_cast<uint8_t>(order.indexOf(name)), count);
    // Each button's code takes 4 bytes after address::kButtons in its profile's block, so button 2
    // of profile p is at profileBase(p) + kButtons + 8.
    protocol_.write(static_cast<uint16_t>(encoding::profileBase(p) + address::kButtons + 4 * b),
                    code);
}

void MacroTransfer::rebuild(const common::MouseSettings& settings) {
    const QStringList order = slotOrder(settings);
    QStringList leftOut;
    // All buttons are written before any slot. A button whose macro lies past the last slot is
    // listed for the log instead of written.
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        for (int b = 0; b < common::ProfileGroup::kButtons; ++b) {
            const common::ButtonAssignment& record = settings.groups[p].buttons[b];
            if (record.code != common::kCodeMacro) {
                continue;
            }
            if (!deviceHas(order.indexOf(record.macro()))) {
                // It would play whatever lies past the slots.
                leftOut.append(QStringLiteral("button %1 of profile %2 (macro \"%3\")")
                                   .arg(b + 1)
                                   .arg(p + 1)
                                   .arg(record.macro()));
                continue;
            }
            writeMacroButton(settings, order, p, b);
        }
    }
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (!deviceHas(i)) {
            leftOut.append(QStringLiteral("macro \"%1\" (slot %2)").arg(order[i]).arg(i + 1));
            continue;
        }
        // writeMacroButton() already noted a stamp for played macros; this second reading empties
        // it if the file changed in between.
        const QString stamp = writeSlot(static_cast<int>(i), order[i]);
        if (const QString path = common::MacroFile::path(macroFolder_, order[i]); !path.isEmpty()) {
            noteSent(path, stamp);
        }
    }
    // All left-out buttons and macros go into one warning; an empty list logs nothing.
    logLeftOut(leftOut);
}

void MacroTransfer::readBack(const common::MouseSettings& settings, int slot) {
    std::array<uint8_t, address::kMacroSlotSize> contents{};
    for (int k = 0; k < address::kMacroSlotSize / kReadChunk; ++k) {
        const auto part = protocol_.readLong(
            static_cast<uint16_t>(slotAddress(slot) + kReadChunk * k), kReadChunk);
        std::copy(part.begin(), part.end(), contents.begin() + kReadChunk * k);
    }
    // Checked once after all chunks, so a failure in any of them abandons the whole slot.
    if (protocol_.failed()) {
        return;  // a partial slot would replace a good macro file
    }
    common::MacroBlock block{};
    std::memcpy(&block, contents.data(), sizeof block);
    keep(settings, slot, block);
}

void MacroTransfer::keep(const common::MouseSettings& settings, int slot,
                         common::MacroBlock block) {
    const int count = block.readBackCount();
    // What follows the events is erased or stale memory, not events: the
    // file holds zeros there, as the editor writes it.
    std::fill(block.events + count, block.events + common::MacroBlock::kEvents,
              common::MacroEvent{});

    common::MacroList list(settingsPath_);
    const QStringList order = slotOrder(settings);
    // A slot below order.size() is played by a button and named from order; any other slot goes by
    // its "MACRO_LIST" number.
    const bool played = slot < order.size();
    QString name = played ? order[slot] : list.nameAt(slot);
    // Continues only for a non-empty read that is either played with a name or unplayed with no
    // listed name. For example, an unplayed slot 3 whose number 3 names a macro stops here and
    // leaves that file alone.
    if (count == 0 || played == name.isEmpty()) {
        // Empty, or a played slot without a name to keep it under, or an
        // old macro in a slot no button plays: its number's file stays.
        if (count == 0 && !played && name.isEmpty()) {
            list.setName(slot, QString());
        }
        return;
    }
    if (name.isEmpty()) {
        // A slot no button plays may hold an old macro: it is kept only under
        // a name that is neither listed nor a file of the user's.
        name = (newMacroBase_ ? newMacroBase_() : QString()) + QString::number(slot);
        const QString path = common::MacroFile::path(macroFolder_, name);
        // Refused when the name is listed, makes no valid path, or is already a file.
        if (list.find(name) >= 0 || path.isEmpty() || QFile::exists(path)) {
            qCInfo(lcService).noquote()
                << QStringLiteral("macro slot %1 not kept: the name \"%2\" is taken")
                       .arg(slot)
                       .arg(name);
            return;
        }
        // The new name takes the slot's own number in "MACRO_LIST".
        list.setName(slot, name);
    }
    const QString path = common::MacroFile::path(macroFolder_, name);
    // A played slot's name comes from the buttons and may still be refused as a file name;
    // checkName() gives the reason that is logged.
    if (path.isEmpty()) {
        qCWarning(lcService).noquote()
            << QStringLiteral("macro slot %1 not saved: the name \"%2\" is refused (%3)")
                   .arg(slot)
                   .arg(name, common::MacroFile::describe(common::MacroFile::checkName(name)));
        return;
    }
    saveReadBack(path, count, block);
}

void MacroTransfer::saveReadBack(const QString& path, int count, const common::MacroBlock& block) {
    // A new file gets the events with loop count 0 and the Keep marker; the macro folder is
    // created first if needed.
    if (!QFile::exists(path)) {
        QDir().mkpath(macroFolder_);
        common::MacroFile::write(path, count, 0, block, common::PendingChanges::Marker::Keep);
        return;
    }
    // The user's loop setting (and any other key) stays; the file is left
    // untouched when it already holds these events.
    int oldCount = 0;
    common::MacroBlock old{};
    // The whole block is compared byte for byte, including the zeroed tail, so only different
    // events are written.
    if (common::MacroFile::read(path, &oldCount, nullptr, &old) && oldCount == count &&
        std::memcmp(&old, &block, sizeof block) == 0) {
        return;
    }
    common::MacroFile::writeEvents(path, count, block);
}

}  // namespace tx::service
