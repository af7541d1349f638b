#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace tx::config {

class CQuenzaDlg;

// Has the window show what another program saved: tx90r4ctl, the service's
// read-back, the ratbag interface, an editor. It watches the folder of
// Mouse.ini (writers replace the file by rename), the file itself (an editor
// may rewrite it in place) and the macro folder. A burst of changes is taken
// as one after a short quiet time. While the user is in the middle of
// something (a dialog, a menu, a recording, a button held down, an edit of
// the record not saved yet) the reload waits until that is over, so nothing
// the user is doing is lost. Nothing is shown again when the files hold what
// the window shows, which is the case after its own saves.
class SettingsWatch : public QObject {
public:
    // Quiet time before a burst of changes is looked at, and the pause
    // before the next look while the window is busy.
    static constexpr int kQuietMs = 150;
    static constexpr int kBusyRetryMs = 250;

    explicit SettingsWatch(CQuenzaDlg& window);

    // Looks at the files now: reloads what changed, unless the window is
    // busy, in which case it looks again later. True when it reloaded.
    bool check();
    // Whether a look is due (a change seen and not yet taken in).
    bool pending() const { return timer_.isActive(); }
    // How many times the window showed the files again, and how many
    // changes of the watched folders it was told of.
    int reloads() const { return reloads_; }
    int changesSeen() const { return changesSeen_; }
    // True while a reload would disturb the user.
    bool busy() const;
    // True while the user is in the middle of something (a dialog, a menu,
    // a recording, a button held down), unsaved edits aside.
    bool interacting() const;

private:
    void changed();
    void watch();

    CQuenzaDlg& window_;
    QFileSystemWatcher watcher_;
    QTimer timer_;
    int reloads_ = 0;
    int changesSeen_ = 0;
};

}  // namespace tx::config
