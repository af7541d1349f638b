#include "config/SettingsWatch.h"

#include "common/MacroFile.h"
#include "common/UserSettingsFile.h"
#include "config/CQuenzaDlg.h"
#include "config/MacroPage.h"
#include "platform/Log.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <memory>

namespace tx::config {

namespace {

// Whether two records differ in anything the pages show: the click
// counters, which the service rewrites at every click, are no such thing.
bool sameShown(const common::MouseSettings& a, const common::MouseSettings& b) {
    auto scratch = std::make_unique<common::MouseSettings>(a);
    scratch->leftCount = b.leftCount;
    scratch->rightCount = b.rightCount;
    return std::memcmp(scratch.get(), &b, sizeof b) == 0;
}

}  // namespace

SettingsWatch::SettingsWatch(CQuenzaDlg& window) : window_(window) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { check(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { changed(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { changed(); });
    watch();
}

void SettingsWatch::watch() {
    // Each call arms what exists now: the macro folder may have been made
    // since, and a file replaced by rename is another file.
    const QString settings = window_.settingsPath();
    const QString folders[] = {QFileInfo(settings).absolutePath(), window_.macroFolder()};
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
            !watcher_.directories().contains(QDir::cleanPath(folder))) {
            watcher_.addPath(QDir::cleanPath(folder));
        }
    }
    if (watcher_.files().contains(settings)) {
        watcher_.removePath(settings);
    }
    if (QFileInfo(settings).isFile()) {
        watcher_.addPath(settings);
    }
}

void SettingsWatch::changed() {
    ++changesSeen_;
    timer_.start(kQuietMs);  // a burst is looked at once, when it is over
}

bool SettingsWatch::busy() const {
    if (interacting()) {
        return true;
    }
    // An edit of the record that a later save writes (a profile reset the
    // service has the window save next).
    const common::MouseConfig& config = window_.config();
    return std::memcmp(&config.settings(), &config.baseline(), sizeof(common::MouseSettings)) != 0;
}

bool SettingsWatch::interacting() const {
    // The window itself runs modally: only another modal widget is a dialog.
    const QWidget* modal = QApplication::activeModalWidget();
    if (window_.closing() || window_.openMenu() || (modal && modal != &window_) ||
        QApplication::activePopupWidget() || QApplication::mouseButtons() != Qt::NoButton) {
        return true;
    }
    for (const QDialog* dialog : window_.findChildren<QDialog*>()) {
        if (dialog->isVisible()) {
            return true;
        }
    }
    const MacroPage* macro = window_.macroPage();
    return macro && macro->busy();
}

bool SettingsWatch::check() {
    timer_.stop();
    if (busy()) {
        timer_.start(kBusyRetryMs);
        return false;
    }
    watch();
    common::MouseConfig& config = window_.config();
    bool shown = false;
    // A file being rewritten in place (empty or without settings for a
    // moment) is looked at when its writer is done.
    if (common::UserSettingsFile::inspect(config.path()) ==
        common::UserSettingsFile::State::Settings) {
        const auto before = std::make_unique<common::MouseSettings>(config.settings());
        if (config.reloadIfChanged() && !sameShown(*before, config.settings())) {
            window_.RefreshPages();
            shown = true;
        }
    }
    if (MacroPage* macro = window_.macroPage(); macro && !macro->showsFiles()) {
        macro->macrosChanged();
        shown = true;
    }
    if (shown) {
        ++reloads_;
        qCDebug(lcConfig) << "showing the settings another program saved";
    }
    return shown;
}

}  // namespace tx::config
