/*
 * Keeps the settings file and the mouse's memory in step by a three-way comparison against a saved
 * base image. atOpen reads the mouse and derives the expected image from the file. For each item
 * it keeps the agreed value, takes the mouse's change into the file, or sends the file's value. It
 * backs up before large takeovers or conflicts, writes the merged file, sends, and saves the
 * result as the new base only once sending succeeded. The record methods keep the base in step
 * after uploads, after cut-off uploads (marking items unknown) and after changes made on the
 * mouse, which storeMouseChange also writes into the file.
 */
#include "service/sync/SettingsSync.h"

#include "common/ButtonFunction.h"
#include "common/MacroEvent.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "common/ProfileStore.h"
#include "common/SettingsBackups.h"
#include "common/WindowMessages.h"
#include "platform/Log.h"
#include "service/ServiceLog.h"
#include "service/protocol/ConfigTransfer.h"
#include "service/protocol/DeviceEncoding.h"
#include "service/protocol/MacroTransfer.h"
#include "service/protocol/ReportProtocol.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>

namespace tx::service {

namespace {

using common::MouseSettings;

// The first byte of a macro button's device code.
constexpr uint8_t kMacroCode = 0x91;

bool isSlot(const QString& item) {
    return DeviceImage::slotIndex(item) >= 0;
}

bool isButton(const QString& item) {
    int profile = 0;
    int button = 0;
    return DeviceImage::buttonAt(item, &profile, &button);
}

// The file as it stands: read, not completed or written.
std::unique_ptr<MouseSettings> loadRaw(const QString& path, QString* stamp) {
    // Defaults come first, so keys missing from the file keep their default values.
    auto s = std::make_unique<MouseSettings>();
    s->setDefaults();
    s->load(path, -1, stamp);
    return s;
}

// Copies at most one block; a shorter value leaves the rest zero.
common::MacroBlock blockOf(const QByteArray& value) {
    common::MacroBlock block{};
    std::memcpy(&block, value.constData(),
                std::min<size_t>(sizeof block, static_cast<size_t>(value.size())));
    return block;
}

bool isBlank(const QByteArray& value) {
    // Also true for an empty value, since 0 zeros equal size 0.
    return value.count('\0') == value.size();
}

}  // namespace

SettingsSync::SettingsSync(ReportProtocol& protocol, ConfigTransfer& transfer,
                           MacroTransfer& macros, Paths paths)
    : protocol_(protocol), transfer_(transfer), macros_(macros), paths_(std::move(paths)) {}

QString SettingsSync::backUp(const QString& reason, const MouseSettings& file,
                             const MouseSettings& mouseSide) const {
    const QString folder = common::SettingsBackups(paths_.userFolder).make(reason);
    // An empty folder means no backup was made, and no copy is attempted.
    if (folder.isEmpty()) {
        qCWarning(lcService) << "the settings could not be backed up";
        return folder;
    }
    const QString mouseFile = folder + common::SettingsBackups::mouseSideName();
    // The copy takes the mouse's values saved against the file, so the settings file itself is
    // left untouched.
    QFile::copy(paths_.settings, mouseFile);
    mouseSide.saveChanges(mouseFile, file, common::PendingChanges::Marker::Keep);
    return folder;
}

SettingsSync::Outcome SettingsSync::atOpen(bool legacyPending) {
    Outcome out;
    protocol_.beginTransfer();
    const DeviceImage mouse = DeviceImage::read(protocol_);
    // On failure nothing is written and out.done stays false.
    if (protocol_.failed()) {
        qCWarning(lcService) << "reading the mouse failed; the settings file is unchanged";
        return out;
    }
    QString stamp;
    const auto raw = loadRaw(paths_.settings, &stamp);
    // raw stays unvalidated so saveChanges can tell which keys the file really held.
    auto file = std::make_unique<MouseSettings>(*raw);
    file->validate();
    macros_.beginUpload();
    macros_.noteMarkers(*file);
    const DeviceImage expected = DeviceImage::expected(*file, paths_.macroFolder);
    DeviceImage base;
    if (!base.load(paths_.base)) {
        // No sync yet: the old marker tells which side holds the news.
        base = legacyPending ? mouse : expected;
    }

    auto merged = std::make_unique<MouseSettings>(*file);
    auto mouseSide = std::make_unique<MouseSettings>(*file);
    DeviceImage result;
    QStringList keptSlots;
    for (const auto& [item, m] : mouse.items()) {
        const QByteArray b = base.value(item);
        // mouseSide gathers every mouse value and serves only the backup.
        DeviceImage::apply(item, m, *mouseSide);
        if (!expected.has(item)) {
            // Not written from the file (a slot no button plays): the mouse's
            // own, kept as a new macro when it appeared since the last sync.
            if (isSlot(item) && m != b && !isBlank(m)) {
                keptSlots.append(item);
            }
            result.set(item, m);
            continue;
        }
        const QByteArray e = expected.value(item);
        if (e == m) {
            result.set(item, e);
        } else if (e == b && !DeviceImage::keptByTheFile(item)) {
            out.taken.append(item);
            DeviceImage::apply(item, m, *merged);
            result.set(item, m);
        } else {
            out.sent.append(item);
            // b=1, e=2, m=3 sends and counts a conflict; b=1, e=2, m=1 only sends, because the
            // mouse did not change.
            out.conflicts +=
                m != b && b != DeviceImage::unknown() && !DeviceImage::keptByTheFile(item) ? 1 : 0;
            result.set(item, e);
        }
    }

    // The message names the taken count when that is over the limit, and the conflicts otherwise.
    if (out.taken.size() > kFewValues || out.conflicts > 0) {
        const QString reason =
            out.taken.size() > kFewValues
                ? QStringLiteral("the mouse held other settings: %1 replaced yours")
                      .arg(out.taken.size())
                : QStringLiteral("%1 changed on the mouse and in the file: the file's kept")
                      .arg(out.conflicts);
        out.backup = backUp(reason, *file, *mouseSide);
        qCWarning(lcService).noquote()
            << QStringLiteral("%1; the files were backed up first in %2").arg(reason, out.backup);
    }
    if (!out.taken.isEmpty()) {
        qCInfo(lcService).noquote()
            << QStringLiteral("taken from the mouse: %1").arg(out.taken.join(QLatin1Char(' ')));
    }
    // The values taken, and the values the mouse and the file now agree on
    // where the file held none (a key missing or not set, as a new file's
    // completion leaves it); every other key stays as the file has it.
    merged->saveChanges(paths_.settings, *raw, common::PendingChanges::Marker::Keep);
    // Taken slots and slots that appeared unplayed since the last sync become macros holding the
    // mouse's events.
    for (const QString& item : out.taken + keptSlots) {
        if (isSlot(item)) {
            macros_.keep(*merged, DeviceImage::slotIndex(item), blockOf(mouse.value(item)));
        }
    }

    if (!out.sent.isEmpty()) {
        qCInfo(lcService).noquote()
            << QStringLiteral("sent to the mouse: %1").arg(out.sent.join(QLatin1Char(' ')));
        protocol_.beginTransfer();
        protocol_.beginBracket();
        sendItems(*merged, out.sent);
        transfer_.confirmReceived();
        protocol_.endBracket();
        // Returning here keeps the old base and the pending marker, so the next open compares
        // against them again; done stays false.
        if (protocol_.failed()) {
            qCWarning(lcService) << "the changes did not reach the mouse whole; they are sent "
                                    "again when the mouse is next connected";
            return out;
        }
    }
    // result holds, for each item, the value both sides now have.
    result.save(paths_.base);
    common::PendingChanges::clearIfUnchanged(paths_.settings, stamp);
    macros_.clearUploadedMarkers();
    out.done = true;
    return out;
}

bool SettingsSync::legacyPending(const MouseSettings& settings, const QString& stamp) const {
    // Pending when the file carried a stamp or the macros have pending changes.
    return !stamp.isEmpty() || macros_.changesPending(settings);
}

bool SettingsSync::uploadAll(MouseSettings& settings, const QString& stamp) {
    protocol_.beginTransfer();
    protocol_.beginBracket();
    transfer_.sendAll(settings);
    transfer_.confirmReceived();
    protocol_.endBracket();
    if (protocol_.failed()) {
        // The mouse now holds part of it: the file stays the truth, even when
        // nothing was pending before.
        if (stamp.isEmpty()) {
            common::ProfileFile file(paths_.settings);
            common::PendingChanges::mark(file);
        }
        qCWarning(lcService) << "the upload did not reach the mouse whole; it is sent again when"
                                " the mouse is next connected";
        // An empty list marks every expected item unknown in the base.
        recordFailed(settings, {});
        return false;
    }
    common::PendingChanges::clearIfUnchanged(paths_.settings, stamp);
    macros_.clearUploadedMarkers();
    recordAll(settings);
    return true;
}

void SettingsSync::sendItems(MouseSettings& s, const QStringList& items) {
    const int total = static_cast<int>(DeviceImage::expected(s, paths_.macroFolder).items().size());
    // More than half of the expected items sends the whole record: with 80 items, 41 goes whole
    // and 40 goes item by item.
    if (items.size() * 2 > total) {
        transfer_.sendAll(s);  // most of it: the whole record in the mouse's order
        return;
    }
    bool lighting = false;
    bool macros = false;
    bool buttons = false;
    bool levels = false;
    for (const QString& item : items) {
        int p = 0;
        int b = 0;
        // Lighting and macros are collected and written once, after the loop.
        if (DeviceImage::lightingItems().contains(item)) {
            lighting = true;
        } else if (isSlot(item)) {
            macros = true;
        } else if (DeviceImage::buttonAt(item, &p, &b)) {
            if (s.groups[p].buttons[b].code == common::kCodeMacro) {
                macros = true;
            } else {
                transfer_.writeButton(s, p, b);
            }
            // Any button change, macro or not, needs the end markers.
            buttons = true;
        } else if (const int stage = DeviceImage::levelStage(item); stage >= 0) {
            // Level entries are written without their own commit; one DPI commit follows the loop.
            transfer_.writeDpiStageEntry(s, stage, false);
            levels = true;
        } else if (const int profile = DeviceImage::stageProfile(item); profile >= 0) {
            transfer_.writeStageOf(profile, s.groups[profile].dpi, true);
        } else if (item == QLatin1String("Profile")) {
            transfer_.writeProfile(s.profile, true);
        } else if (item == QLatin1String("Rate")) {
            transfer_.writeReportRate(s, false);  // as the full upload writes it
        } else if (item == QLatin1String("DoubleClick")) {
            transfer_.writeDoubleClick(s, true);
        }
    }
    if (levels) {
        protocol_.commit(ReportProtocol::kCommitDpi);
    }
    if (lighting) {
        transfer_.writeLighting(s);
    }
    if (macros) {
        macros_.rebuild(s);
    }
    if (buttons || macros) {
        transfer_.writeEndMarkers(ConfigTransfer::kAllProfiles);
    }
}

void SettingsSync::recordSent(const MouseSettings& settings, const QStringList& items) {
    DeviceImage base;
    if (!base.load(paths_.base)) {
        // Without a base nothing is recorded.
        return;  // the next open finds the rest
    }
    const DeviceImage now = DeviceImage::expected(settings, paths_.macroFolder);
    for (const QString& item : items) {
        // Items with no expected value keep what the base had.
        if (now.has(item)) {
            base.set(item, now.value(item));
        }
    }
    base.save(paths_.base);
}

void SettingsSync::storeMouseChange(int64_t kind, int value) {
    common::ProfileFile file(paths_.settings);
    if (common::ProfileStore::check(paths_.settings) != common::ProfileStore::Access::Readable) {
        return;  // nothing to keep it in; the next open takes it
    }
    const QString setting = QStringLiteral("Setting");
    file.beginGroup();
    // The active profile is clamped into 0..kProfiles-1.
    const int profile = std::clamp(file.GetInt(setting, QStringLiteral("Profile"), 0), 0,
                                   MouseSettings::kProfiles - 1);
    QString item;
    if (kind == msg::kChangedProfile && value >= 0 && value < MouseSettings::kProfiles) {
        file.WriteInt(setting, QStringLiteral("Profile"), value);
        // Switching profile also sets the current DPI to the new profile's stage when that stage
        // is valid.
        const int stage =
            file.GetInt(MouseSettings::groupSection(value), QStringLiteral("DPI"), -1);
        if (stage >= 0 && stage < MouseSettings::kDpiStages) {
            file.WriteInt(setting, QStringLiteral("DPI"), stage);
        }
        item = QStringLiteral("Profile");
    } else if (kind == msg::kChangedDpiStage && value >= 0 && value < MouseSettings::kDpiStages) {
        file.WriteInt(setting, QStringLiteral("DPI"), value);
        // A stage change applies to the active profile's group and to the current DPI.
        file.WriteInt(MouseSettings::groupSection(profile), QStringLiteral("DPI"), value);
        item = DeviceImage::stageItem(profile);
    } else if (kind == msg::kChangedLighting) {
        const encoding::Lighting lighting = encoding::lightingOf(static_cast<uint8_t>(value));
        file.WriteInt(setting, QStringLiteral("LedMode"), lighting.mode);
        file.WriteInt(setting, QStringLiteral("LedStateOn"), lighting.on);
        item = QStringLiteral("LedBit");
    }
    if (item.isEmpty()) {
        file.endGroup();
        return;
    }
    // The base takes the mouse's byte only when endGroup reports success.
    if (file.endGroup()) {
        recordMouse(item, QByteArray(1, static_cast<char>(value)));
    }
}

void SettingsSync::recordFailed(const MouseSettings& settings, const QStringList& items) {
    DeviceImage base;
    // A missing base starts empty, so the saved base then holds only the unknown items.
    base.load(paths_.base);
    QStringList cut = items;
    if (cut.isEmpty()) {
        const DeviceImage all = DeviceImage::expected(settings, paths_.macroFolder);
        for (const auto& [item, value] : all.items()) {
            cut.append(item);
        }
    }
    for (const QString& item : cut) {
        base.set(item, DeviceImage::unknown());
    }
    base.save(paths_.base);
}

void SettingsSync::recordMacros(const MouseSettings& settings) {
    QStringList items;
    const DeviceImage image = DeviceImage::expected(settings, paths_.macroFolder);
    for (const auto& [item, value] : image.items()) {
        if (isSlot(item) ||
            (isButton(item) && !value.isEmpty() && static_cast<uint8_t>(value[0]) == kMacroCode)) {
            items.append(item);
        }
    }
    recordSent(settings, items);
}

void SettingsSync::recordAll(const MouseSettings& settings) {
    DeviceImage base;
    base.load(paths_.base);  // keeps what the upload does not write (free slots)
    const DeviceImage image = DeviceImage::expected(settings, paths_.macroFolder);
    for (const auto& [item, value] : image.items()) {
        // Expected values overwrite the base; items the upload does not write keep their old
        // values.
        base.set(item, value);
    }
    base.save(paths_.base);
}

void SettingsSync::recordMouse(const QString& item, const QByteArray& value) {
    DeviceImage base;
    // Without a base file nothing is recorded.
    if (base.load(paths_.base)) {
        base.set(item, value);
        base.save(paths_.base);
    }
}

}  // namespace tx::service
