#pragma once

#include <QString>

namespace tx::common {

// Whether the suite starts when the user logs in: the user's own autostart
// entry of the service ($XDG_CONFIG_HOME/autostart/tx90r4-service.desktop),
// which starts the tray icon in turn. Nothing is started for other users of
// the machine. Turned off, the entry stays with Hidden=true, as the XDG
// autostart rules ask, so the choice is remembered: only a user who never
// chose (no entry at all) gets it turned on by default.
class LoginStart {
public:
    static QString entryPath();
    static bool isOn();
    // Writes the entry (service program given as an absolute path) whole,
    // replacing any earlier one; false when it could not be written.
    static bool set(bool on, const QString& serviceProgram);
    // The first run's default: on, unless the user chose before. Returns
    // whether it is on now.
    static bool applyDefault(const QString& serviceProgram);
    static QString entryText(bool on, const QString& serviceProgram);
};

}  // namespace tx::common
