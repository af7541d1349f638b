#pragma once

#include <QString>
#include <cstdint>

namespace tx::controls {
class CBitmapBtn;
class CStaticTrans;
}  // namespace tx::controls

namespace tx::config {

class CQuenzaDlg;

// The footer's word that the service copied the user's files to a backup
// before it took the mouse's settings into them (a blank, reset or another
// computer's mouse): a short line above the link's state, and "Restore",
// which puts the newest backup back (keeping what it replaces as a backup of
// its own), shows it and asks the service to send everything (0x4FF).
class BackupNotice {
public:
    explicit BackupNotice(CQuenzaDlg& window);

    // The service's 0x505 with kind kChangedBackup: values, how many it took.
    void backupMade(int64_t values);
    // The Restore button's click.
    void restore();
    bool shown() const;
    controls::CStaticTrans* line() const { return line_; }
    controls::CBitmapBtn* restoreButton() const { return button_; }

private:
    void setShown(bool shown);
    QString text(const char* key) const;

    CQuenzaDlg& window_;
    controls::CStaticTrans* line_ = nullptr;  // children of the window
    controls::CBitmapBtn* button_ = nullptr;
};

}  // namespace tx::config
