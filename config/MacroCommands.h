#pragma once

#include "common/MouseConfig.h"

#include <QString>
#include <functional>

namespace tx::macro {
class MacroEditor;
}

namespace tx::config {

class CQuenzaDlg;

// The macro page's commands on whole macros: new, rename, delete, import and
// export, each with its dialog. A command acts on the macro it was opened
// for: when a message from the service took that macro away while the
// dialog was open, it does nothing. The buttons follow a renamed macro and
// are switched off when their macro is deleted, in all five profiles, with
// one write of Mouse.ini and one request to the service.
class MacroCommands {
public:
    // shown: makes the page show the editor's state again.
    MacroCommands(CQuenzaDlg& window, macro::MacroEditor& editor, std::function<void()> shown);

    void newMacro();
    void renameMacro();
    void deleteMacro();
    void importMacro();
    void exportMacro();
    // Shows reason (a phrase) in the "Warning" box; nothing when empty.
    void refuse(const QString& reason);
    // When the editor's last operation could not write its file: the page
    // shows the files again and the window says so.
    void tellFailedWrite();

private:
    QString text(const char* key) const;
    // True when the editor still has the macro a dialog was opened for.
    bool stillCurrent(const QString& opened) const;
    // After the buttons that played a macro followed it: the service
    // writes every button and macro again, the pages show the change.
    void buttonsChanged(const common::MouseConfig::Outcome& outcome);

    CQuenzaDlg& window_;
    macro::MacroEditor& editor_;
    std::function<void()> shown_;
};

}  // namespace tx::config
