#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

namespace tx::common {
struct MouseSettings;
}

namespace tx::service {

class ReportProtocol;

// The mouse's settings as the bytes its memory holds, one item per setting
// the sync keeps apart: "Profile", "Stage<p>" (profile p's DPI stage),
// "Level<i>" (stage i's level byte in each profile block), "Rate", "DoubleClick", "LedBit",
// "LedColor", "LedSpeed", "LedLevel", "Button<p>_<b>" and "Slot<n>" (a
// macro slot's events, zeros after the last). Comparing images item by item
// tells which settings changed on which side since the last sync.
class DeviceImage {
public:
    using Items = std::map<QString, QByteArray>;
    // A base item whose value in the mouse is unknown (a write of it was cut
    // off): it equals no value, so the file's is sent at the next open.
    static const QByteArray& unknown();

    static QString stageItem(int profile);
    static QString levelItem(int stage);
    static QString buttonItem(int profile, int button);
    static QString slotItem(int slot);
    static const QStringList& lightingItems();
    // What an item names: its profile, stage or slot (-1 when it is no item
    // of that kind), or its profile and button.
    static int stageProfile(const QString& item);
    static int levelStage(const QString& item);
    static int slotIndex(const QString& item);
    static bool buttonAt(const QString& item, int* profile, int* button);
    // Items the file alone keeps: the mouse has no button that changes them
    // and the read-back never stored them, so where the mouse differs the
    // file's value is sent.
    static bool keptByTheFile(const QString& item);

    // What a full upload of these settings writes (macro slots and macro
    // buttons from the files in macroFolder). A macro past the mouse's slots,
    // and the buttons that play it, are not written and so have no item.
    static DeviceImage expected(const common::MouseSettings& settings, const QString& macroFolder);
    // The mouse's memory, read with the read-back's reports (in write
    // brackets). The caller checks protocol.failed().
    static DeviceImage read(ReportProtocol& protocol);

    // Stores item's bytes into the record (macro slots excepted: they live in
    // macro files). False for an item the record does not hold.
    static bool apply(const QString& item, const QByteArray& bytes, common::MouseSettings& s);

    const Items& items() const { return items_; }
    bool has(const QString& item) const { return items_.count(item) != 0; }
    QByteArray value(const QString& item) const;
    void set(const QString& item, const QByteArray& bytes) { items_[item] = bytes; }
    void remove(const QString& item) { items_.erase(item); }
    bool empty() const { return items_.empty(); }

    // One "item=hex" line each; a missing or damaged file gives false.
    bool load(const QString& path);
    bool save(const QString& path) const;

    bool operator==(const DeviceImage&) const = default;

private:
    Items items_;
};

}  // namespace tx::service
