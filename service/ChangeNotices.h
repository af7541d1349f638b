#pragma once

#include <QString>

namespace tx::service {

class Notifier;

// The notices of changes made on the mouse or by the program focus:
// "Profile 2 · Gimp" (the linked program, else the profile's name, else the
// number alone) and "1600 DPI". Nothing is shown while the settings file's
// "ChangeNotices" is off or without a notifier.
class ChangeNotices {
public:
    ChangeNotices(QString settingsPath, Notifier* notifier);

    void profileChanged(int profile, const QString& program = QString());
    // The stage's DPI as the settings file holds it.
    void dpiStageChanged(int stage);
    // What the user must do before profiles can follow programs (enable the
    // desktop's extension): shown while following programs is on, whatever
    // "ChangeNotices" says, since it is no change notice.
    void followAdvice(const QString& text);
    // The user's files were backed up before the mouse's settings replaced
    // them: shown whatever "ChangeNotices" says, since no setting of the
    // user's may change without a word.
    // taken: values the file took from the mouse; conflicts: values kept
    // over the mouse's.
    void backupMade(int taken, int conflicts);
    static QString backupText(int taken, int conflicts);

    static QString profileText(int profile, const QString& name);
    static QString dpiText(int dpi);

private:
    bool enabled() const;

    QString settingsPath_;
    Notifier* notifier_;
};

}  // namespace tx::service
