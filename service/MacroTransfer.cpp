/*
 * Moves macros between the mouse's macro slots and the .macro files in the macro folder. rebuild()
 * gives each distinct macro named by any profile's buttons a slot, in order of first use. It
 * writes each macro button's code with that slot and repeat count, then fills the slots from the
 * files. readBack() reads one slot and saves it as a file under the name MACRO_LIST holds for that
 * slot, inventing one when none is listed.
 */
#include "service/MacroTransfer.h"

#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "platform/Log.h"
#include "service/DeviceEncoding.h"
#include "service/ReportProtocol.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace tx::service {

namespace {

const QString kMacroList = QStringLiteral("MACRO_LIST");
const QString kSetting = QStringLiteral("Setting");
constexpr int kReadChunk = 50;

uint16_t slotAddress(int slot) {
    return static_cast<uint16_t>(address::kMacroSlots + address::kMacroSlotSize * slot);
}

}  // namespace

MacroTransfer::MacroTransfer(ReportProtocol& protocol, QString settingsPath, QString macroFolder,
                             std::function<QString()> newMacroBase)
    : protocol_(protocol),
      settingsPath_(std::move(settingsPath)),
      macroFolder_(std::move(macroFolder)),
      newMacroBase_(std::move(newMacroBase)) {}

// An empty name, a path separator, "." or "..", or a NUL gives an empty path, which callers treat
// as no file. Otherwise "Copy" gives the folder followed by Copy.macro, joined without adding a
// separator.
QString MacroTransfer::filePath(const QString& name) const {
    // The name comes from a file another program writes: it must not reach
    // outside the macro folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0))) {
        return {};
    }
    return macroFolder_ + name + QStringLiteral(".macro");
}

// Events are three bytes each, and the first all-zero or all-0xFF triple ends the list. Zeros at
// bytes 6 to 8 give 2.
int MacroTransfer::countEvents(const Block& block) {
    for (int i = 0; i < kEvents; ++i) {
        const uint8_t* e = &block[3 * i];
        if ((e[0] == 0 && e[1] == 0 && e[2] == 0) ||
            (e[0] == 0xFF && e[1] == 0xFF && e[2] == 0xFF)) {
            return i;
        }
    }
    return kEvents;
}

QString MacroTransfer::listName(int number) const {
    return common::ProfileFile(settingsPath_).GetString(kMacroList, QString::number(number));
}

void MacroTransfer::writeSlot(int slot, const QString& name) {
    // The slot starts zeroed. A missing file, a rejected name or an unreadable MacroSetting_0
    // clears the slot, and bytes past Count events stay zero.
    std::array<uint8_t, ReportProtocol::kMacroSlotSize> data{};
    if (const QString path = filePath(name); !path.isEmpty() && QFile::exists(path)) {
        const common::ProfileFile file(path);
        Block block{};
        if (file.GetStruct(kSetting, QStringLiteral("MacroSetting_0"), block.data(), kBlockSize)) {
            // Clamped to 0..kEvents, so a file that claims more events cannot copy past the block.
            const int count =
                std::clamp(file.GetInt(kSetting, QStringLiteral("Count"), 0), 0, kEvents);
            std::copy_n(block.begin(), 3 * count, data.begin());
        }
    }
    protocol_.writeMacroSlot(slotAddress(slot), data);
}

void MacroTransfer::writeByNumber(int number, bool clear) {
    if (clear) {
        protocol_.writeMacroSlot(slotAddress(number),
                                 std::array<uint8_t, ReportProtocol::kMacroSlotSize>{});
        return;
    }
    writeSlot(number, listName(number));
}

void MacroTransfer::rebuild(const common::MouseSettings& settings) {
    names_.clear();
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        const uint16_t base = encoding::profileBase(p);
        for (int b = 0; b < common::ProfileGroup::kButtons; ++b) {
            const common::ButtonAssignment& record = settings.groups[p].buttons[b];
            if (record.code != common::kCodeMacro) {
                continue;
            }
            const QString name = record.macro();
            // Slots follow first use, and a repeated name reuses its slot: the names A, B, A get
            // slots 0, 1, 0.
            qsizetype slot = names_.indexOf(name);
            if (slot < 0) {
                slot = names_.size();
                names_.append(name);
            }
            int loops = 1;
            if (const QString path = filePath(name); !path.isEmpty()) {
                loops = common::ProfileFile(path).GetInt(kSetting, QStringLiteral("LoopTime"), 1);
            }
            // A continuous macro gets 0xFFFF. Otherwise the file's LoopTime is used, with 0 (as
            // readBack writes) giving 1, and an unreadable file falling back to 1.
            const uint16_t count = record.number == common::ButtonAssignment::kContinuousMacro
                                       ? 0xFFFF
                                       : static_cast<uint16_t>(loops == 0 ? 1 : loops);
            const auto code =
                common::ButtonFunction::encodeMacro(record, static_cast<uint8_t>(slot), count);
            // Each button's code takes four bytes in its profile's block.
            protocol_.write(static_cast<uint16_t>(base + address::kButtons + 4 * b), code);
        }
    }
    // Slots are filled only after every button code is written, one slot per distinct name.
    for (qsizetype i = 0; i < names_.size(); ++i) {
        writeSlot(static_cast<int>(i), names_[i]);
    }
}

void MacroTransfer::readBack(int slot) {
    std::array<uint8_t, address::kMacroSlotSize> contents{};
    for (int k = 0; k < address::kMacroSlotSize / kReadChunk; ++k) {
        const auto part = protocol_.readLong(
            static_cast<uint16_t>(slotAddress(slot) + kReadChunk * k), kReadChunk);
        std::copy(part.begin(), part.end(), contents.begin() + kReadChunk * k);
    }
    Block block{};
    std::copy_n(contents.begin(), kBlockSize, block.begin());
    const int count = countEvents(block);

    common::ProfileFile settings(settingsPath_);
    const QString key = QString::number(slot);
    QString name = settings.GetString(kMacroList, key);
    // An empty slot leaves any listed name and its file untouched. With no name listed, it records
    // an empty entry for the slot.
    if (count == 0) {
        if (name.isEmpty()) {
            settings.WriteString(kMacroList, key, QString());
        }
        return;
    }
    if (name.isEmpty()) {
        // An unlisted slot is named newMacroBase_ plus the slot number (base B, slot 3 gives B3),
        // and it is listed before the file is written.
        name = (newMacroBase_ ? newMacroBase_() : QString()) + QString::number(slot);
        settings.WriteString(kMacroList, key, name);
    }
    const QString path = filePath(name);
    if (path.isEmpty()) {
        qCWarning(lcService).noquote()
            << QStringLiteral("macro slot %1: the name \"%2\" is not a file name; not saved")
                   .arg(slot)
                   .arg(name);
        return;
    }
    QDir().mkpath(macroFolder_);
    // The old file is removed first, so no key of an earlier macro survives in the new one.
    QFile::remove(path);
    common::ProfileFile file(path);
    file.beginGroup();
    file.WriteString(kSetting, QStringLiteral("MacroFilePath"), path);
    file.WriteInt(kSetting, QStringLiteral("Count"), count);
    file.WriteInt(kSetting, QStringLiteral("LoopTime"), 0);
    file.WriteStruct(kSetting, QStringLiteral("MacroSetting_0"), block.data(), kBlockSize);
    file.endGroup();
}

}  // namespace tx::service
