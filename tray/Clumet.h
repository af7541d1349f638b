#pragma once

#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"
#include "tray/RetrySchedule.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace tx::tray {

// The tray window: a hidden window "TX90R4Mouselumet" that owns the
// notification icon, opens or closes the configuration program and is
// closed by the service (or from its own menu).
class Clumet : public QObject, public platform::MessageReceiver {
    Q_OBJECT
public:
    // iconRetryDelays: the waits before each further try to add the icon
    // while the desktop has no notification area yet.
    Clumet(QString programFolder, std::vector<std::chrono::milliseconds> iconRetryDelays,
           QObject* parent = nullptr);
    ~Clumet() override;

    // The window's creation: listens under its title and adds the icon
    // (now, or at one of the retries). False when the title cannot be taken.
    bool create();
    // Command 6001: bring the configuration window forward, or start it.
    void openConfig();

    QString languageFile() const { return languageFile_; }
    QMenu* menu() const { return menu_.get(); }
    // Null while no icon could be added.
    QSystemTrayIcon* icon() const { return icon_.get(); }
    const RetrySchedule& iconRetry() const { return iconRetry_; }

signals:
    // The window is gone; the program should end.
    void windowDestroyed();

private:
    void bindMessages();
    void buildMenu();
    void refreshMenuTexts();
    void addOptionItems();
    void onIconCallback(int64_t mouseMessage);
    void toggleConfig();
    bool addIcon();
    void removeIcon();
    void destroyWindow();

    QString programFolder_;
    QString languageFile_;
    platform::WindowEndpoint endpoint_;
    std::unique_ptr<QMenu> menu_;
    QAction* configAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* followAction_ = nullptr;
    QAction* noticesAction_ = nullptr;
    QMenu* unlinkedMenu_ = nullptr;  // owned by menu_
    // Declared after the menu: the icon refers to it and must go first.
    std::unique_ptr<QSystemTrayIcon> icon_;
    RetrySchedule iconRetry_;
    bool destroyed_ = false;
};

}  // namespace tx::tray
