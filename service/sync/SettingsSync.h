#pragma once

#include "service/sync/DeviceImage.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace tx::common {
struct MouseSettings;
}

namespace tx::service {

class ConfigTransfer;
class MacroTransfer;
class ReportProtocol;

// Keeps Mouse.ini, the macro files and the mouse in step, setting by
// setting, against the base: what the mouse held at the last sync (kept in
// the suite's own file beside Mouse.ini, never in the Windows programs'
// keys). At every open each setting is merged three ways: changed only in
// the file, it is sent; changed only in the mouse, it is saved into the file
// (touching no other key); changed on both sides, the file wins (the user's
// latest word on this computer) and the mouse's value is kept in a backup.
// The base moves only after the mouse confirmed what was sent, so an
// interrupted sync is finished at the next open.
class SettingsSync {
public:
    // Taking more values than this from the mouse first backs the files up.
    static constexpr int kFewValues = 3;

    struct Paths {
        QString settings;     // Mouse.ini
        QString macroFolder;  // ends with '/'
        QString base;         // the sync base
        QString userFolder;   // backups go under it
    };
    struct Outcome {
        bool done = false;  // false: the mouse did not answer whole; nothing changed
        QStringList taken;  // items saved into the file from the mouse
        QStringList sent;   // items sent to the mouse
        int conflicts = 0;  // of sent: changed on the mouse too
        QString backup;     // the backup made first, if any
    };
    SettingsSync(ReportProtocol& protocol, ConfigTransfer& transfer, MacroTransfer& macros,
                 Paths paths);

    // The open-time sync. legacyPending: without a base (a first start of
    // this version), whether the old whole-file marker says the file holds
    // changes the mouse has not received (then the file wins every
    // difference, else the mouse does).
    Outcome atOpen(bool legacyPending);
    // The old marker's answer: the settings file (stamp, as read with
    // settings) or a macro a button plays holds changes not yet sent.
    bool legacyPending(const common::MouseSettings& settings, const QString& stamp) const;
    // The whole record and its macros into the mouse (the caller begins the
    // macros' upload); when every report arrived the markers of what was sent
    // are cleared and the base is what was sent, else its items are unknown.
    bool uploadAll(common::MouseSettings& settings, const QString& stamp);

    // After a request reached the mouse whole: the mouse now holds these
    // items of the settings' image.
    void recordSent(const common::MouseSettings& settings, const QStringList& items);
    // A request or an upload was cut off: the mouse's values of these items
    // (all, when empty) are unknown, so the file's are sent at the next open.
    void recordFailed(const common::MouseSettings& settings, const QStringList& items);
    // After every macro button and macro was sent.
    void recordMacros(const common::MouseSettings& settings);
    // After a whole upload: the mouse holds the settings' image (a first
    // base when there was none).
    void recordAll(const common::MouseSettings& settings);
    // A change made with the mouse's own buttons (msg::kChanged* kind and its
    // value, as its status report gives them): saved into the file at once,
    // touching no other key, and taken as what the mouse holds.
    void storeMouseChange(int64_t kind, int value);
    // What the mouse now holds of one item, whatever the file says.
    void recordMouse(const QString& item, const QByteArray& value);

    const QString& basePath() const { return paths_.base; }

private:
    void sendItems(common::MouseSettings& s, const QStringList& items);
    // Backs the user's files up before the sync changes them, with the
    // settings as the mouse holds them beside the copy; the backup's folder
    // (empty when none could be made).
    QString backUp(const QString& reason, const common::MouseSettings& file,
                   const common::MouseSettings& mouseSide) const;

    ReportProtocol& protocol_;
    ConfigTransfer& transfer_;
    MacroTransfer& macros_;
    Paths paths_;
};

}  // namespace tx::service
