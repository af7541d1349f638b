/*
 * Builds, reads and stores a byte-level picture of the mouse's settings as named items. expected()
 * derives the items a full upload would write from a settings record and the macro files. read()
 * fetches the same items from the mouse through ReportProtocol, in write brackets. apply() turns
 * an item's bytes back into a settings record, and load() and save() keep an image as a text file:
 * the kHeader line, then one item=hex line each. Names built by stageItem, levelItem, buttonItem
 * and slotItem are parsed back by indexAfter and buttonAt, so both must keep the same prefixes.
 */
#include "service/sync/DeviceImage.h"

#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroSlots.h"
#include "common/MouseSettings.h"
#include "service/protocol/DeviceEncoding.h"
#include "service/protocol/ReportProtocol.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace tx::service {

namespace {

using common::MouseSettings;

constexpr int kProfiles = MouseSettings::kProfiles;
constexpr int kStages = MouseSettings::kDpiStages;
constexpr int kWrittenButtons = 9;  // buttons 1-9 live in the mouse's profile blocks
// Byte size of one macro slot; load() also uses it to cap a value's hex length at 2 * kSlotEvents
// digits.
constexpr int kSlotEvents = static_cast<int>(sizeof(common::MacroBlock));
// Slots are read in long reads of this many bytes, and the last read is trimmed to what the block
// has left.
constexpr int kReadChunk = 50;
const QByteArray kHeader = QByteArrayLiteral("# TX90R4 sync base 1");

QByteArray bytes(std::initializer_list<uint8_t> values) {
    QByteArray out;
    for (const uint8_t v : values) {
        out.append(static_cast<char>(v));
    }
    return out;
}

// Copies up to count bytes from index from, stopping at the vector's end, so a short read gives a
// shorter or empty value rather than reading past it; for example, a size-2 vector with from 0 and
// count 3 gives 2 bytes.
QByteArray bytes(const std::vector<uint8_t>& values, size_t from, size_t count) {
    QByteArray out;
    for (size_t i = from; i < from + count && i < values.size(); ++i) {
        out.append(static_cast<char>(values[i]));
    }
    return out;
}

// Past the value's end this gives 0, so an empty value applies as zeros.
uint8_t byteAt(const QByteArray& value, int at) {
    return at < value.size() ? static_cast<uint8_t>(value[at]) : 0;
}

// Keeps the lowest 8 bits, so 0x1234 gives 0x34; with shifts it splits the colour into bytes.
uint8_t low(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// A slot's events as the mouse plays them: zeros from the first empty or
// erased event on, so memory past the end never counts as a difference.
QByteArray slotEvents(common::MacroBlock block) {
    // The block is a copy taken by value, so clearing events from count on leaves the caller's
    // block untouched; expected and read images both pass through here, so they compare equal when
    // the played events match.
    const int count = block.readBackCount();
    std::fill(block.events + count, block.events + common::MacroBlock::kEvents,
              common::MacroEvent{});
    return {reinterpret_cast<const char*>(&block), kSlotEvents};
}

// Button records are 4 bytes apart after the profile's button area, so button 2 sits at
// profileBase + kButtons + 8.
uint16_t buttonAddress(int profile, int button) {
    return static_cast<uint16_t>(encoding::profileBase(profile) + address::kButtons + 4 * button);
}

// The lighting level 1-6 that the mouse's level byte 0-3 stands for (the
// lowest of the levels that share it).
int32_t lightingLevelOf(uint8_t byte) {
    // Byte 0 gives 1, 1 gives 2, 2 gives 4 and 3 gives 6; any byte of 4 or more gives 1.
    static constexpr int32_t kLevels[] = {1, 2, 4, 6};
    return byte < 4 ? kLevels[byte] : 1;
}

// Adds one item per slot in MacroSlots' order, then the codes of macro buttons whose macro got a
// slot.
void addMacros(DeviceImage& image, const MouseSettings& s, const QString& macroFolder) {
    const QStringList order = common::MacroSlots::order(s);
    for (int slot = 0; slot < order.size() && slot < common::MacroSlots::kSlots; ++slot) {
        common::MacroBlock block{};
        int count = 0;
        const QString path = common::MacroFile::path(macroFolder, order[slot]);
        common::MacroBlock read{};
        if (!path.isEmpty() && common::MacroFile::read(path, &count, nullptr, &read)) {
            // Three bytes per event for at most 60 events: a count of 10 copies 30 bytes, and the
            // rest stays zero from value-initialisation; an unreadable file leaves the whole slot
            // zero.
            std::memcpy(&block, &read, 3 * static_cast<size_t>(std::clamp(count, 0, 60)));
        }
        // Each slot in the order gets an item, even when empty; slots past order.size() get none.
        image.set(DeviceImage::slotItem(slot), slotEvents(block));
    }
    for (int p = 0; p < kProfiles; ++p) {
        for (int b = 0; b < kWrittenButtons; ++b) {
            const common::ButtonAssignment& record = s.groups[p].buttons[b];
            if (record.code != common::kCodeMacro) {
                continue;
            }
            const qsizetype slot = order.indexOf(record.macro());
            if (slot < 0 || slot >= common::MacroSlots::kSlots) {
                continue;  // not written: whatever the mouse holds stays
            }
            // Stays 0 when there is no path or the read does not set it, and 0 then becomes a
            // single play.
            int loops = 0;
            if (const QString path = common::MacroFile::path(macroFolder, record.macro());
                !path.isEmpty()) {
                common::MacroFile::read(path, nullptr, &loops, nullptr);
            }
            // A continuous macro is sent as 0xFFFF; otherwise the file's loop count is used, so 3
            // loops give 3 and 0 loops give 1.
            const uint16_t count = record.number == common::ButtonAssignment::kContinuousMacro
                                       ? 0xFFFF
                                       : static_cast<uint16_t>(loops == 0 ? 1 : loops);
            const auto code =
                common::ButtonFunction::encodeMacro(record, static_cast<uint8_t>(slot), count);
            image.set(DeviceImage::buttonItem(p, b), bytes({code[0], code[1], code[2], code[3]}));
        }
    }
}

// The index n of an item named prefix + n, or -1.
int indexAfter(const QString& item, const char* prefix, int count) {
    // "Stage2" with count kProfiles gives 2, while "Stage", "StageX" and a number outside 0 to
    // count-1 all give -1.
    if (!item.startsWith(QLatin1String(prefix))) {
        return -1;
    }
    bool ok = false;
    const int n = item.mid(static_cast<qsizetype>(std::strlen(prefix))).toInt(&ok);
    return ok && n >= 0 && n < count ? n : -1;
}

}  // namespace

int DeviceImage::stageProfile(const QString& item) {
    return indexAfter(item, "Stage", kProfiles);
}

int DeviceImage::levelStage(const QString& item) {
    return indexAfter(item, "Level", kStages);
}

int DeviceImage::slotIndex(const QString& item) {
    return indexAfter(item, "Slot", common::MacroSlots::kSlots);
}

bool DeviceImage::buttonAt(const QString& item, int* profile, int* button) {
    if (!item.startsWith(QLatin1String("Button"))) {
        return false;
    }
    // mid(6) drops "Button", so "Button1_4" splits into "1" and "4"; a missing part reads as an
    // empty string, whose toInt fails. The outputs are written even when the answer is false.
    const QStringList at = item.mid(6).split(QLatin1Char('_'));
    bool pOk = false;
    bool bOk = false;
    *profile = at.value(0).toInt(&pOk);
    *button = at.value(1).toInt(&bOk);
    return pOk && bOk && *profile >= 0 && *profile < kProfiles && *button >= 0 &&
           *button < kWrittenButtons;
}

const QByteArray& DeviceImage::unknown() {
    // Saved literally as "?" rather than as hex, and load() reads it back before any hex check.
    static const QByteArray value = QByteArrayLiteral("?");
    return value;
}

QString DeviceImage::stageItem(int profile) {
    return QStringLiteral("Stage%1").arg(profile);
}

QString DeviceImage::levelItem(int stage) {
    return QStringLiteral("Level%1").arg(stage);
}

QString DeviceImage::buttonItem(int profile, int button) {
    return QStringLiteral("Button%1_%2").arg(profile).arg(button);
}

QString DeviceImage::slotItem(int slot) {
    return QStringLiteral("Slot%1").arg(slot);
}

// sendItems treats these four items as one lighting write.
const QStringList& DeviceImage::lightingItems() {
    static const QStringList items{QStringLiteral("LedBit"), QStringLiteral("LedColor"),
                                   QStringLiteral("LedSpeed"), QStringLiteral("LedLevel")};
    return items;
}

bool DeviceImage::keptByTheFile(const QString& item) {
    return item == QLatin1String("LedSpeed") || item == QLatin1String("LedLevel");
}

QByteArray DeviceImage::value(const QString& item) const {
    const auto it = items_.find(item);
    // A missing item gives an empty array, which differs from any stored non-empty value.
    return it == items_.end() ? QByteArray() : it->second;
}

DeviceImage DeviceImage::expected(const MouseSettings& s, const QString& macroFolder) {
    DeviceImage image;
    image.set(QStringLiteral("Profile"), bytes({low(s.profile)}));
    for (int p = 0; p < kProfiles; ++p) {
        image.set(stageItem(p), bytes({low(s.groups[p].dpi)}));
    }
    for (int i = 0; i < kStages; ++i) {
        // Written into every profile block.
        image.set(
            levelItem(i),
            QByteArray(kProfiles, static_cast<char>(encoding::dpiLevelByte(s.dpiStages[i].level))));
    }
    image.set(QStringLiteral("Rate"), bytes({low(s.pollingRate)}));
    image.set(QStringLiteral("DoubleClick"), bytes({low(s.doubleClickSpeed)}));
    const int c = encoding::lightingIndex(s.ledMode, s.ledStateOn);
    // One-hot: a lighting index of 3 gives 0x08.
    image.set(QStringLiteral("LedBit"), bytes({static_cast<uint8_t>(1 << c)}));
    // Low byte first: colour 0x112233 is stored as 33 22 11.
    image.set(QStringLiteral("LedColor"),
              bytes({low(s.ledColor), low(s.ledColor >> 8), low(s.ledColor >> 16)}));
    // Only ledModes[0] provides speed and level.
    image.set(QStringLiteral("LedSpeed"),
              bytes({low(encoding::lightingSpeed(s.ledModes[0].speed))}));
    image.set(QStringLiteral("LedLevel"), bytes({encoding::lightingLevel(s.ledModes[0].level)}));
    for (int p = 0; p < kProfiles; ++p) {
        for (int b = 0; b < kWrittenButtons; ++b) {
            const common::ButtonAssignment& record = s.groups[p].buttons[b];
            // Macro buttons are skipped here; addMacros adds only those whose macro has a slot, so
            // the rest have no item.
            if (record.code != common::kCodeMacro) {
                const auto code = common::ButtonFunction::encode(record);
                image.set(buttonItem(p, b), bytes({code[0], code[1], code[2], code[3]}));
            }
        }
    }
    addMacros(image, s, macroFolder);
    return image;
}

// The first bracket reads the single settings, each slot then gets a bracket of its own, and the
// buttons share a last bracket.
DeviceImage DeviceImage::read(ReportProtocol& protocol) {
    DeviceImage image;
    protocol.beginBracket();
    image.set(QStringLiteral("Profile"), bytes(protocol.read(address::kProfile, 1), 0, 1));
    // The lighting bit chooses which 7-byte record is read: the one at kLightingRecords + 1 + 8 *
    // index, with colour at bytes 0-2, speed at 4 and level at 6.
    const uint8_t bit = protocol.read(address::kLightingBit, 1)[0];
    image.set(QStringLiteral("LedBit"), bytes({bit}));
    const auto record = protocol.read(
        static_cast<uint16_t>(address::kLightingRecords + 1 + 8 * encoding::lightingOf(bit).index),
        7);
    image.set(QStringLiteral("LedColor"), bytes(record, 0, 3));
    image.set(QStringLiteral("LedSpeed"), bytes(record, 4, 1));
    image.set(QStringLiteral("LedLevel"), bytes(record, 6, 1));
    image.set(QStringLiteral("Rate"), bytes(protocol.read(address::kReportRate, 1), 0, 1));
    for (int p = 0; p < kProfiles; ++p) {
        image.set(stageItem(p),
                  bytes(protocol.read(
                            static_cast<uint16_t>(encoding::profileBase(p) + address::kStage), 1),
                        0, 1));
    }
    // Each stage's level byte in every profile block (one read a block), so
    // that a block an upload did not reach counts as a difference.
    QByteArray levels[kStages];
    for (int p = 0; p < kProfiles; ++p) {
        // Stage entries are 6 bytes each with the level at offset 1, so stage 2's level byte is
        // entry byte 13.
        const auto entries = protocol.readLong(
            static_cast<uint16_t>(encoding::profileBase(p) + address::kStageEntries), 6 * kStages);
        for (int i = 0; i < kStages; ++i) {
            levels[i].append(bytes(entries, 6 * static_cast<size_t>(i) + 1, 1));
        }
    }
    for (int i = 0; i < kStages; ++i) {
        image.set(levelItem(i), levels[i]);
    }
    image.set(QStringLiteral("DoubleClick"), bytes(protocol.read(address::kDoubleClick, 1), 0, 1));
    protocol.endBracket();

    for (int slot = 0; slot < common::MacroSlots::kSlots; ++slot) {
        protocol.beginBracket();
        common::MacroBlock block{};
        auto* raw = reinterpret_cast<uint8_t*>(&block);
        // Loops while the next chunk starts inside the block; a short reply copies fewer bytes and
        // leaves the rest of the block zero.
        for (int k = 0; k * kReadChunk < kSlotEvents; ++k) {
            const auto part = protocol.readLong(
                static_cast<uint16_t>(address::kMacroSlots + address::kMacroSlotSize * slot +
                                      kReadChunk * k),
                kReadChunk);
            const int take = std::min(kReadChunk, kSlotEvents - kReadChunk * k);
            std::copy_n(part.begin(), std::min<size_t>(take, part.size()), raw + kReadChunk * k);
        }
        image.set(slotItem(slot), slotEvents(block));
        protocol.endBracket();
    }

    protocol.beginBracket();
    for (int p = 0; p < kProfiles; ++p) {
        for (int b = 0; b < kWrittenButtons; ++b) {
            image.set(buttonItem(p, b), bytes(protocol.read(buttonAddress(p, b), 4), 0, 4));
        }
    }
    protocol.endBracket();
    return image;
}

bool DeviceImage::apply(const QString& item, const QByteArray& value, MouseSettings& s) {
    // Every single-byte item uses the first byte, which is 0 for an empty value.
    const uint8_t first = byteAt(value, 0);
    if (item == QLatin1String("Profile")) {
        s.profile = first;
        // Current DPI follows the new profile's stage only when the profile is in range and its
        // stage is set (0 or more).
        if (first < kProfiles && s.groups[first].dpi >= 0) {
            s.dpi = s.groups[first].dpi;
        }
    } else if (const int p = stageProfile(item); p >= 0) {
        s.groups[p].dpi = first;
        // The current DPI moves too when the stage belongs to the active profile.
        if (p == s.profile) {
            s.dpi = first;
        }
    } else if (const int i = levelStage(item); i >= 0) {
        // The stage entry is rebuilt from this one byte.
        s.dpiStages[i] = {0, encoding::dpiLevelOf(first), first, first};
    } else if (item == QLatin1String("Rate")) {
        s.pollingRate = first;
    } else if (item == QLatin1String("DoubleClick")) {
        s.doubleClickSpeed = first;
    } else if (item == QLatin1String("LedBit")) {
        const encoding::Lighting lighting = encoding::lightingOf(first);
        s.ledMode = lighting.mode;
        s.ledStateOn = lighting.on;
    } else if (item == QLatin1String("LedColor")) {
        // Reassembled low byte first, the inverse of expected().
        s.ledColor = first | byteAt(value, 1) << 8 | byteAt(value, 2) << 16;
    } else if (item == QLatin1String("LedSpeed")) {
        s.ledModes[0].speed = first;
    } else if (item == QLatin1String("LedLevel")) {
        // A level that shares its byte with others comes back as the lowest of them, so byte 2
        // gives 4.
        s.ledModes[0].level = lightingLevelOf(first);
    } else if (int profile = 0, b = 0; buttonAt(item, &profile, &b)) {
        common::ButtonAssignment& record = s.groups[profile].buttons[b];
        // Returns decode's answer, so a code it cannot decode reports false even for a known
        // button item.
        return common::ButtonFunction::decode(
            {byteAt(value, 0), byteAt(value, 1), byteAt(value, 2), byteAt(value, 3)}, record);
    } else {
        // Slot items and unknown names come here.
        return false;
    }
    return true;
}

bool DeviceImage::load(const QString& path) {
    // Cleared first, so a failed load leaves the image empty.
    items_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The first line must equal kHeader after trimming; an empty file fails here.
    if (lines.isEmpty() || lines.first().trimmed() != kHeader) {
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        const QByteArray hex = line.mid(eq + 1);
        if (hex == unknown()) {
            items_[QString::fromLatin1(line.left(eq))] = unknown();
            continue;
        }
        // A name-less or '='-less line, an odd hex length or a value longer than a slot rejects
        // the whole file and empties the image.
        if (eq <= 0 || hex.size() % 2 != 0 || hex.size() > 2 * kSlotEvents) {
            items_.clear();
            return false;
        }
        items_[QString::fromLatin1(line.left(eq))] = QByteArray::fromHex(hex);
    }
    return true;
}

bool DeviceImage::save(const QString& path) const {
    // QSaveFile replaces the target only on a successful commit, so a cut-off save keeps the
    // previous file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(kHeader + '\n');
    // items_ is a std::map, so lines come out in item-name order.
    for (const auto& [item, value] : items_) {
        file.write(item.toLatin1() + '=' + (value == unknown() ? value : value.toHex()) + '\n');
    }
    return file.commit();
}

}  // namespace tx::service
