#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace tx::common {

// Dated copies of the user's settings: Mouse.ini and the macro files, taken
// before the service lets the mouse's settings replace them (a blank, reset
// or another computer's mouse), in "Backups/<date>/" of the user's folder.
// The newest ten are kept. A backup may also hold "Mouse.mouse.ini", the
// settings as the mouse held them, when a value changed on both sides and the
// file's was kept.
class SettingsBackups {
public:
    static constexpr int kKept = 10;
    static const QString& mouseSideName();

    struct Entry {
        QString folder;  // ends with '/'
        QDateTime made;
        QString reason;
    };

    // userFolder: the folder of Mouse.ini, ending with '/'.
    explicit SettingsBackups(QString userFolder);

    // Copies the files into a new backup; its folder, or empty when it could
    // not be made whole (then nothing of it is kept).
    QString make(const QString& reason) const;
    // Newest first.
    QList<Entry> list() const;
    // Puts backup n (1: the newest) back in place: Mouse.ini and every macro
    // file it holds, each replaced as one write. Macro files made since stay.
    // False, with *error saying why, when it could not.
    bool restore(int n, QString* error = nullptr) const;

private:
    QString root() const;
    void prune() const;

    QString userFolder_;
};

}  // namespace tx::common
