/*
 * Runs the whole-macro commands for the macro page, each through a modal dialog, and calls the
 * shown callback so the page redraws the editor's state. A dialog blocks while service messages
 * may reload the editor, so rename, delete and export record the macro's name first and check
 * stillCurrent afterwards. Renames and deletions go to the window's config, and buttonsChanged
 * passes the resulting outcome to the window to follow before the pages refresh. Refusal phrases
 * and failed writes end in message boxes.
 */
#include "config/MacroCommands.h"

#include "common/MacroList.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/Modal.h"
#include "config/dialogs/CRenameProfileDlg.h"
#include "config/macro/MacroEditor.h"
#include "xml/LanguageStrings.h"

#include <QDir>

namespace tx::config {

namespace {

const QString kWarning = QStringLiteral("Warning");

controls::Modal::FileRequest macroRequest(const QString& name, bool save) {
    controls::Modal::FileRequest request;
    request.save = save;
    request.folder = QDir::homePath();
    // The filter reads as the localized label followed by "(*.macro)".
    request.filter = name + QStringLiteral("(*.macro)");
    request.defaultSuffix = QStringLiteral("macro");
    return request;
}

}  // namespace

MacroCommands::MacroCommands(CQuenzaDlg& window, macro::MacroEditor& editor,
                             std::function<void()> shown)
    : window_(window), editor_(editor), shown_(std::move(shown)) {}

QString MacroCommands::text(const char* key) const {
    return xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                  QString::fromLatin1(key));
}

bool MacroCommands::stillCurrent(const QString& opened) const {
    // Compared by name, so a macro read again under the same name still counts as current.
    return editor_.hasMacro() && editor_.name() == opened;
}

void MacroCommands::buttonsChanged(const common::MouseConfig::Outcome& outcome) {
    if (!outcome.request) {
        return;  // no button played the macro
    }
    window_.follow(outcome);
    window_.RefreshPages();
}

void MacroCommands::newMacro() {
    window_.enableHook(false);
    // The new file takes the loop box's number, as the editor holds it.
    editor_.createNew(text("NEWMACRO"));
    shown_();
    tellFailedWrite();
}

void MacroCommands::renameMacro() {
    const QString opened = editor_.name();
    dialogs::CRenameProfileDlg dialog(&window_);
    dialog.SetName(opened);
    // Cancel, an empty name or a macro gone while the dialog was open all just redraw the page.
    if (controls::Modal::exec(dialog) != 1 || dialog.Name().isEmpty() || !stillCurrent(opened)) {
        shown_();
        return;
    }
    const QString reason = editor_.rename(dialog.Name());
    shown_();
    refuse(reason);
    // Buttons follow only a rename that succeeded and actually changed the name.
    if (reason.isEmpty() && editor_.name() != opened) {
        buttonsChanged(window_.config().renameMacro(opened, editor_.name()));
    }
}

void MacroCommands::deleteMacro() {
    const QString opened = editor_.name();
    if (controls::Modal::confirm(&window_, text("WARN2"), kWarning) != 1 || !stillCurrent(opened)) {
        shown_();
        return;
    }
    // A failed delete leaves the buttons as they were and reports the file.
    if (!editor_.deleteCurrent()) {
        shown_();
        tellFailedWrite();
        return;
    }
    shown_();
    // Buttons that played the deleted macro are switched off.
    buttonsChanged(window_.config().switchOffMacro(opened));
}

void MacroCommands::exportMacro() {
    const QString opened = editor_.name();
    const QString path =
        controls::Modal::fileName(&window_, macroRequest(text("MACROFILENAME"), true));
    if (path.isEmpty() || !stillCurrent(opened)) {
        return;
    }
    if (!editor_.exportTo(path)) {
        // The refusal names the path that could not be written.
        refuse(QStringLiteral("the file \"%1\" cannot be written").arg(path));
    }
}

void MacroCommands::importMacro() {
    editor_.readNames();
    // With kMaxMacros already present the command returns before any file dialog.
    if (editor_.names().size() >= common::MacroList::kMaxMacros) {
        return;
    }
    const QString path =
        controls::Modal::fileName(&window_, macroRequest(text("MACROFILENAME"), false));
    if (path.isEmpty()) {
        return;
    }
    // importFrom calls this for a name that already exists; only a yes replaces that macro.
    const auto replace = [this](const QString& name) {
        const QString question =
            QStringLiteral("A macro named \"%1\" exists already. Replace it with the imported one?")
                .arg(name);
        return controls::Modal::confirm(&window_, question, kWarning) == 1;
    };
    const QString reason = editor_.importFrom(path, replace);
    shown_();
    refuse(reason);
}

void MacroCommands::tellFailedWrite() {
    // Nothing happens when the editor reports no failed file; otherwise the page is redrawn before
    // the window reports the file.
    if (const QString file = editor_.takeFailedWrite(); !file.isEmpty()) {
        shown_();
        window_.saveFailed(file);
    }
}

void MacroCommands::refuse(const QString& reason) {
    if (!reason.isEmpty()) {
        // The reasons are phrases ("a macro name cannot ..."): one sentence.
        controls::Modal::messageBox(&window_, reason.front().toUpper() + reason.sliced(1) + u'.',
                                    kWarning);
    }
}

}  // namespace tx::config
