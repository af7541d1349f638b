/*
 * Shows a footer line and a Restore button after the service reports that it made a backup. Both
 * start hidden, and backupMade() shows them with a tooltip giving the count. restore() first backs
 * up the current files, then restores the backup that was newest before that step. It then reloads
 * the window, refreshes the pages and the macro page, and asks the service to send everything.
 * When the restore fails, the notice stays and a message box gives the reason.
 */
#include "config/BackupNotice.h"

#include "common/SettingsBackups.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/ConfigPage.h"
#include "config/PageIds.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinLayout.h"
#include "platform/Log.h"
#include "xml/LanguageStrings.h"

#include <QFileInfo>
#include <QImage>

namespace tx::config {

namespace L = controls::layout;

namespace {

// Pixel height of the Restore button's caption.
constexpr int kFontHeight = 12;

}  // namespace

// Creates the line and button as children of the window. The button's three faces are drawn
// plainly at the layout's size: grey border normally, orange border on hover, darker fill when
// pressed.
BackupNotice::BackupNotice(CQuenzaDlg& window) : window_(window) {
    line_ = window.createSkinLabel(L::main::kBackupNotice, text("BACKUPMADE"));
    line_->setTextColour(QColor(255, 200, 0));
    const L::Rect& r = L::main::kRestoreBackup.rect;
    button_ = new controls::CBitmapBtn(&window);
    button_->Create(QRect(r.left, r.top, r.width(), r.height()), &window);
    const QImage normal = controls::CBitmapBtn::plainFace(r.width(), r.height(), QColor(42, 45, 51),
                                                          QColor(90, 93, 99));
    const QImage hover = controls::CBitmapBtn::plainFace(r.width(), r.height(), QColor(42, 45, 51),
                                                         QColor(255, 170, 0));
    const QImage pressed = controls::CBitmapBtn::plainFace(r.width(), r.height(),
                                                           QColor(25, 27, 31), QColor(255, 170, 0));
    button_->SetImages(0, 0, r.width(), r.height(), normal, hover, pressed, normal);
    button_->SetFontSize(kFontHeight);
    const QString caption = text("RESTORE");
    // When the language file has no "RESTORE" text, the layout's built-in caption is used, so the
    // button is never blank.
    button_->SetText(caption.isEmpty() ? QString::fromLatin1(L::main::kRestoreBackup.caption)
                                       : caption);
    // Set from the final caption, so screen readers get the same words that are shown.
    button_->setAccessibleName(button_->GetText());
    window.onClick(*button_, [this] { restore(); });
    // Hidden until the service reports a backup.
    setShown(false);
}

QString BackupNotice::text(const char* key) const {
    return xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("MAIN"),
                                  QString::fromLatin1(key));
}

bool BackupNotice::shown() const {
    return button_->isVisible();
}

// Hides or shows the line and the button together, so the two never disagree.
void BackupNotice::setShown(bool shown) {
    // Qt would pass the focus of a hidden button on as if Tab had been
    // pressed, marking the next control.
    if (!shown && button_->hasFocus()) {
        window_.setFocus(Qt::OtherFocusReason);
    }
    line_->setVisible(shown);
    button_->setVisible(shown);
}

void BackupNotice::backupMade(int64_t values) {
    // The count from the service fills %1 of the "BACKUPMADETIP" text.
    line_->setToolTip(text("BACKUPMADETIP").arg(values));
    setShown(true);
}

// The backups live in the folder of the settings file, given with a trailing '/' as
// SettingsBackups requires.
void BackupNotice::restore() {
    const common::SettingsBackups backups(QFileInfo(window_.settingsPath()).absolutePath() +
                                          QLatin1Char('/'));
    const QList<common::SettingsBackups::Entry> before = backups.list();
    // The reason shown when the list is empty, since restore() never runs in that case.
    QString error = QStringLiteral("there is no backup");
    bool restored = false;
    if (!before.isEmpty()) {
        // What the restore replaces (the mouse's settings and any change
        // made since) is kept too.
        backups.make(QStringLiteral("before restoring the backup of %1")
                         .arg(before.front().made.toString(Qt::ISODate)));
        // make() adds a new newest backup, which shifts the one to restore. If make() succeeded,
        // the old newest is now at index 1, so n is 2. If make() failed, nothing was kept and it
        // is still at index 0, so n is 1. Matching by folder covers both cases.
        const QList<common::SettingsBackups::Entry> now = backups.list();
        for (qsizetype i = 0; i < now.size() && !restored; ++i) {
            if (now[i].folder == before.front().folder) {
                restored = backups.restore(int(i) + 1, &error);
            }
        }
    }
    // The notice stays visible after a failure, so the user can try again.
    if (!restored) {
        controls::Modal::messageBox(&window_, text("RESTOREFAILED").arg(error),
                                    QStringLiteral("Warning"));
        return;
    }
    qCInfo(lcConfig).noquote() << "restored the backup of" << before.front().made.toString();
    // The pages are reloaded from the restored files before anything is sent, so the service sends
    // the restored values and not the ones in memory.
    setShown(false);
    window_.Reload();
    window_.RefreshPages();
    // The restore can bring back macro files, so the macro page is told that its list may have
    // changed.
    if (ConfigPage* macro = window_.page(kMacroPage)) {
        macro->macrosChanged();
    }
    window_.sendToService(msg::kSendAll);
}

}  // namespace tx::config
