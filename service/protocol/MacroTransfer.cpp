#include "service/protocol/MacroTransfer.h"

#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/MouseSettings.h"
#include "platform/Log.h"
#include "service/ServiceLog.h"
#include "service/protocol/DeviceEncoding.h"
#include "service/protocol/ReportProtocol.h"

#include <QDir>
#include <QFile>
#include <cstring>

namespace tx::service {

namespace {

constexpr int kReadChunk = 50;

uint16_t slotAddress(int slot) {
    return static_cast<uint16_t>(address::kMacroSlots + address::kMacroSlotSize * slot);
}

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
        std::memcpy(data.data(), &block, 3 * static_cast<size_t>(count));
    }
    protocol_.writeMacroSlot(slotAddress(slot), data);
    return stamp;
}

void MacroTransfer::noteSent(const QString& path, const QString& stamp) {
    const auto [at, added] = sentStamps_.try_emplace(path, stamp);
    if (!added && at->second != stamp) {
        at->second.clear();
    }
}

void MacroTransfer::clearUploadedMarkers() {
    for (const auto& [path, stamp] : sentStamps_) {
        common::PendingChanges::clearIfUnchanged(path, stamp);
    }
    sentStamps_.clear();
}

bool MacroTransfer::changesPending(const common::MouseSettings& settings) const {
    const QStringList order = slotOrder(settings);
    for (qsizetype slot = 0; slot < order.size() && deviceHas(slot); ++slot) {
        const QString path = common::MacroFile::path(macroFolder_, order[slot]);
        if (!path.isEmpty() && !common::PendingChanges::stamp(path).isEmpty()) {
            return true;
        }
    }
    return false;
}

QStringList MacroTransfer::slotOrder(const common::MouseSettings& settings) {
    QStringList order;
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        for (const common::ButtonAssignment& record : settings.groups[p].buttons) {
            if (record.code == common::kCodeMacro && !order.contains(record.macro())) {
                order.append(record.macro());
            }
        }
    }
    return order;
}

void MacroTransfer::writeByNumber(const common::MouseSettings& settings, int number, bool clear) {
    if (!validSlot(number)) {
        return;
    }
    if (clear) {
        if (!deviceHas(number)) {
            logLeftOut({QStringLiteral("clearing slot %1").arg(number + 1)});
            return;
        }
        protocol_.writeMacroSlot(slotAddress(number),
                                 std::array<uint8_t, ReportProtocol::kMacroSlotSize>{});
        return;
    }
    const QString name = common::MacroList(settingsPath_).nameAt(number);
    const qsizetype slot = slotOrder(settings).indexOf(name);
    if (name.isEmpty() || slot < 0) {
        return;
    }
    if (!deviceHas(slot)) {
        logLeftOut({QStringLiteral("macro \"%1\" (slot %2)").arg(name).arg(slot + 1)});
        return;
    }
    writeSlot(static_cast<int>(slot), name);
}

void MacroTransfer::rebuild(const common::MouseSettings& settings) {
    const QStringList order = slotOrder(settings);
    QStringList leftOut;
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        const uint16_t base = encoding::profileBase(p);
        for (int b = 0; b < common::ProfileGroup::kButtons; ++b) {
            const common::ButtonAssignment& record = settings.groups[p].buttons[b];
            if (record.code != common::kCodeMacro) {
                continue;
            }
            const QString name = record.macro();
            const qsizetype slot = order.indexOf(name);
            if (!deviceHas(slot)) {
                // It would play whatever lies past the slots.
                leftOut.append(QStringLiteral("button %1 of profile %2 (macro \"%3\")")
                                   .arg(b + 1)
                                   .arg(p + 1)
                                   .arg(name));
                continue;
            }
            int loops = 0;  // 0, missing file and missing key all play once
            if (const QString path = common::MacroFile::path(macroFolder_, name); !path.isEmpty()) {
                QString stamp;
                common::MacroFile::read(path, nullptr, &loops, nullptr, &stamp);
                noteSent(path, stamp);
            }
            const uint16_t count = record.number == common::ButtonAssignment::kContinuousMacro
                                       ? 0xFFFF
                                       : static_cast<uint16_t>(loops == 0 ? 1 : loops);
            const auto code =
                common::ButtonFunction::encodeMacro(record, static_cast<uint8_t>(slot), count);
            protocol_.write(static_cast<uint16_t>(base + address::kButtons + 4 * b), code);
        }
    }
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (!deviceHas(i)) {
            leftOut.append(QStringLiteral("macro \"%1\" (slot %2)").arg(order[i]).arg(i + 1));
            continue;
        }
        const QString stamp = writeSlot(static_cast<int>(i), order[i]);
        if (const QString path = common::MacroFile::path(macroFolder_, order[i]); !path.isEmpty()) {
            noteSent(path, stamp);
        }
    }
    logLeftOut(leftOut);
}

void MacroTransfer::readBack(const common::MouseSettings& settings, int slot) {
    std::array<uint8_t, address::kMacroSlotSize> contents{};
    for (int k = 0; k < address::kMacroSlotSize / kReadChunk; ++k) {
        const auto part = protocol_.readLong(
            static_cast<uint16_t>(slotAddress(slot) + kReadChunk * k), kReadChunk);
        std::copy(part.begin(), part.end(), contents.begin() + kReadChunk * k);
    }
    if (protocol_.failed()) {
        return;  // a partial slot would replace a good macro file
    }
    common::MacroBlock block{};
    std::memcpy(&block, contents.data(), sizeof block);
    const int count = block.readBackCount();

    common::MacroList list(settingsPath_);
    const QStringList order = slotOrder(settings);
    const bool played = slot < order.size();
    QString name = played ? order[slot] : list.nameAt(slot);
    if (count == 0 || played == name.isEmpty()) {
        // Empty, or a played slot without a name to keep it under, or an
        // old macro in a slot no button plays: its number's file stays.
        if (count == 0 && !played && name.isEmpty()) {
            list.setName(slot, QString());
        }
        return;
    }
    if (name.isEmpty()) {
        name = (newMacroBase_ ? newMacroBase_() : QString()) + QString::number(slot);
        list.setName(slot, name);
    }
    const QString path = common::MacroFile::path(macroFolder_, name);
    if (path.isEmpty()) {
        qCWarning(lcService).noquote()
            << QStringLiteral("macro slot %1 not saved: the name \"%2\" is refused (%3)")
                   .arg(slot)
                   .arg(name, common::MacroFile::describe(common::MacroFile::checkName(name)));
        return;
    }
    QDir().mkpath(macroFolder_);
    QFile::remove(path);
    common::MacroFile::write(path, count, 0, block, common::PendingChanges::Marker::Keep);
}

}  // namespace tx::service
