#include "config/ProfileActions.h"

#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "config/CQuenzaDlg.h"
#include "config/skin/Modal.h"
#include "xml/LanguageStrings.h"

#include <QFileInfo>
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
// file without any (a foreign or empty file) is not rewritten by an import.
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

}  // namespace

void ProfileActions::ExportProfile() {
    const QString path = skin::Modal::fileName(&window_, profileRequest(window_, true));
    if (!path.isEmpty()) {
        window_.settings().save(path);
    }
}

void ProfileActions::ImportProfile() {
    const QString path = skin::Modal::fileName(&window_, profileRequest(window_, false));
    if (!path.isEmpty()) {
        importFile(path);
    }
}

void ProfileActions::importFile(const QString& path) {
    // A file that cannot be read (too large to be a profile, no permission)
    // would import as all defaults: refuse it and say why.
    QString reason;
    if (common::ProfileFile(path).access(&reason) == common::ProfileFile::Access::Unreadable) {
        skin::Modal::messageBox(
            &window_,
            QStringLiteral("%1 cannot be imported: %2").arg(QFileInfo(path).fileName(), reason),
            QStringLiteral("Import"));
        return;
    }
    auto scratch = std::make_unique<common::MouseSettings>();
    scratch->setDefaults();
    scratch->load(path, 0);
    if (holdsSettings(common::ProfileFile(path))) {
        scratch->save(path);
    }
    common::MouseSettings& settings = window_.settings();
    settings = *scratch;
    settings.validate();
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
    settings.profile = 0;
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        settings.resetProfileDefaults(p);
    }
    window_.RefreshPages();
    window_.SaveAndSendAll();
}

}  // namespace tx::config
