/*
 * Runs the profile file operations for the window. Both file dialogs share one request built from
 * the settings file's folder, the profile filter and the suffix, and the chosen path goes to the
 * window's configuration. Import outcomes are sorted by their refusal kind: only an accepted one
 * is followed by the window and redrawn on the pages, while each refusal only shows a message box.
 */
#include "config/ProfileActions.h"

#include "common/MouseConfig.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/Modal.h"
#include "xml/LanguageStrings.h"

#include <QFileInfo>

namespace tx::config {

namespace {

// save picks a save dialog over an open one; the folder is the directory holding the settings
// file, so a settings file at /a/b/Mouse.ini starts both dialogs in /a/b.
controls::Modal::FileRequest profileRequest(const CQuenzaDlg& window, bool save) {
    controls::Modal::FileRequest request;
    request.save = save;
    request.folder = QFileInfo(window.settingsPath()).absolutePath();
    request.filter = QString::fromLatin1(ProfileActions::kFilter);
    request.defaultSuffix = QString::fromLatin1(ProfileActions::kSuffix);
    return request;
}

}  // namespace

void ProfileActions::ExportProfile() {
    const QString path = controls::Modal::fileName(&window_, profileRequest(window_, true));
    // An empty path skips the export; saveFailed is called only when exportProfile returns false.
    if (!path.isEmpty() && !window_.config().exportProfile(path)) {
        window_.saveFailed(path);
    }
}

void ProfileActions::ImportProfile() {
    const QString path = controls::Modal::fileName(&window_, profileRequest(window_, false));
    if (!path.isEmpty()) {
        importFile(path);
    }
}

void ProfileActions::importFile(const QString& path) {
    using Refusal = common::MouseConfig::Refusal;
    const auto outcome = window_.config().importProfile(path);
    switch (outcome.refusal) {
        // Accepted: the window follows the outcome before the pages are redrawn, and a non-empty
        // notice is shown over the refreshed pages.
        case Refusal::None:
            window_.follow(outcome);
            window_.RefreshPages();
            if (!outcome.notice.isEmpty()) {
                controls::Modal::messageBox(&window_, outcome.notice, QStringLiteral("Warning"));
            }
            return;
        case Refusal::Unreadable:
            controls::Modal::messageBox(&window_, outcome.reason, QStringLiteral("Import"));
            return;
        case Refusal::LastLeftClick:
            // As the assignment menu says it.
            controls::Modal::messageBox(
                &window_,
                xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                       QStringLiteral("WARN3")),
                QStringLiteral("Warning"));
            return;
        // Any other refusal shows its reason with the first letter upper-cased, so "not a settings
        // file" becomes "Not a settings file".
        default:
            controls::Modal::messageBox(&window_,
                                        outcome.reason.front().toUpper() + outcome.reason.sliced(1),
                                        QStringLiteral("Warning"));
            return;
    }
}

void ProfileActions::ResetAllProfiles() {
    const QString warning = xml::GetLanguageString(
        window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"), QStringLiteral("WARN1"));
    // Any answer from confirm other than 1 counts as no, and nothing is reset.
    if (controls::Modal::confirm(&window_, warning, QStringLiteral("Warning")) != 1) {
        return;
    }
    // Unlike import, the pages are redrawn before the window follows the reset's outcome.
    const auto outcome = window_.config().reset();
    window_.RefreshPages();
    window_.follow(outcome);
}

}  // namespace tx::config
