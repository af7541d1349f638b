#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace tx::controls {

// How the program runs its modal dialogs and message boxes. Tests put a
// runner here that drives the real dialog (shown, not modal) with
// synthetic input, or answers the message box, so nothing waits on a
// modal loop.
class Modal {
public:
    using DialogRunner = std::function<int(QDialog&)>;
    using BoxRunner =
        std::function<int(QWidget* parent, const QString& text, const QString& caption)>;
    // What a file dialog asks for: open an existing file or save one, in a
    // folder, with a name filter ("Profile File(*.prof)") and the suffix
    // added to a name typed without one; the overwrite prompt is part of
    // saving.
    struct FileRequest {
        bool save = false;
        QString folder;
        QString filter;
        QString defaultSuffix;
    };
    // The chosen path; empty when the dialog was cancelled.
    using FileRunner = std::function<QString(QWidget* parent, const FileRequest& request)>;

    // The dialog's result (1 confirmed, 2 cancelled).
    static int exec(QDialog& dialog);
    // A warning with an OK button; returns 1.
    static int messageBox(QWidget* parent, const QString& text, const QString& caption);

    // A warning with OK and Cancel; 1 for OK, 2 for Cancel (the box runner
    // answers it in tests).
    static int confirm(QWidget* parent, const QString& text, const QString& caption);
    // The desktop's open or save dialog; empty when cancelled.
    static QString fileName(QWidget* parent, const FileRequest& request);

    // An empty runner puts back the real one.
    static void setDialogRunner(DialogRunner runner);
    static void setBoxRunner(BoxRunner runner);
    static void setFileRunner(FileRunner runner);
};

}  // namespace tx::controls
