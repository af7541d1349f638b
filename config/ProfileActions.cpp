#include "config/ProfileActions.h"

#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "config/CQuenzaDlg.h"
#include "config/skin/Modal.h"
#include "xml/LanguageStrings.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace tx::config {

namespace {

const QString kSetting = QStringLiteral("Setting");

skin::Modal::FileRequest profileRequest(const CQuenzaDlg& window, bool save) {
    skin::Modal::FileRequest request;
    request.save = save;
    request.folder = QFileInfo(window.settingsPath()).absolutePath();
    request.filter = QString::fromLatin1(ProfileActions::kFilter);
    request.defaultSuffix = QString::fromLatin1(ProfileActions::kSuffix);
    return request;
}

// True when the file holds at least one key of the settings sections; a
// file without any (a foreign or empty file) is refused by an import.
bool holdsSettings(const common::ProfileFile& file) {
    if (!file.keyNames(kSetting).isEmpty()) {
        return true;
    }
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        if (!file.keyNames(common::MouseSettings::groupSection(p)).isEmpty()) {
            return true;
        }
    }
    return false;
}

// The first profile (0-4) in which no button keeps the left click; -1 when
// every profile has one.
int profileWithoutLeftClick(const common::MouseSettings& s) {
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        const auto& buttons = s.groups[p].buttons;
        if (std::none_of(std::begin(buttons), std::end(buttons),
                         [](const auto& b) { return b.code == common::kCodeClick; })) {
            return p;
        }
    }
    return -1;
}

}  // namespace

void ProfileActions::ExportProfile() {
    const QString path = skin::Modal::fileName(&window_, profileRequest(window_, true));
    if (!path.isEmpty()) {
        window_.settings().save(path, common::PendingChanges::Marker::Keep);
    }
}

void ProfileActions::ImportProfile() {
    const QString path = skin::Modal::fileName(&window_, profileRequest(window_, false));
    if (!path.isEmpty()) {
        importFile(path);
    }
}

QString ProfileActions::readImport(const QString& path, common::MouseSettings& scratch) const {
    // Only a regular file with settings in it: an empty or foreign file, a
    // FIFO or a device would otherwise become the configuration.
    if (!QFileInfo(path).isFile() || !holdsSettings(common::ProfileFile(path))) {
        return QStringLiteral("\"%1\" is not a profile file or is damaged").arg(path);
    }
    scratch.setDefaults();
    scratch.load(path, 0);
    // What the mouse cannot take is brought into its ranges.
    common::MouseSettings checked = scratch;
    checked.validate();
    if (profileWithoutLeftClick(checked) >= 0) {
        // The mouse always keeps one button for the left click, as the menu
        // guards it.
        return xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                      QStringLiteral("WARN3"));
    }
    return {};
}

void ProfileActions::importFile(const QString& path) {
    // A file that cannot be read (too large to be a profile, no permission)
    // would import as all defaults: refuse it and say why. Whatever is not a
    // regular file (a FIFO, a device) is no profile file at all, said below.
    QString reason;
    if (QFileInfo(path).isFile() &&
        common::ProfileFile(path).access(&reason) == common::ProfileFile::Access::Unreadable) {
        skin::Modal::messageBox(
            &window_,
            QStringLiteral("%1 cannot be imported: %2").arg(QFileInfo(path).fileName(), reason),
            QStringLiteral("Import"));
        return;
    }
    auto scratch = std::make_unique<common::MouseSettings>();
    if (const QString refusal = readImport(path, *scratch); !refusal.isEmpty()) {
        skin::Modal::messageBox(&window_, refusal.front().toUpper() + refusal.sliced(1),
                                QStringLiteral("Warning"));
        return;
    }
    // The chosen file holds every key afterwards; it is no change to the mouse.
    scratch->save(path, common::PendingChanges::Marker::Keep);
    common::MouseSettings& settings = window_.settings();
    settings = *scratch;
    settings.validate();
    settings.selectProfile(0);
    window_.SaveAndSendAll();
    common::ProfileFile(window_.settingsPath())
        .WriteString(kSetting, QStringLiteral("ProfileName"), QFileInfo(path).completeBaseName());
    window_.RefreshPages();
}

void ProfileActions::ResetAllProfiles() {
    const QString warning = xml::GetLanguageString(
        window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"), QStringLiteral("WARN1"));
    if (skin::Modal::confirm(&window_, warning, QStringLiteral("Warning")) != 1) {
        return;
    }
    common::MouseSettings& settings = window_.settings();
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        settings.resetProfileDefaults(p);
    }
    settings.selectProfile(0);
    window_.RefreshPages();
    window_.SaveAndSendAll();
}

}  // namespace tx::config
