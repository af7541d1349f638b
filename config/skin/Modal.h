#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace tx::skin {

// How the program runs its modal dialogs and message boxes. Tests put a
// runner here that drives the real dialog (shown, not modal) with
// synthetic input, or answers the message box, so nothing waits on a
// modal loop.
class Modal {
public:
    using DialogRunner = std::function<int(QDialog&)>;
    using BoxRunner =
        std::function<int(QWidget* parent, const QString& text, const QString& caption)>;

    // The dialog's result (1 confirmed, 2 cancelled).
    static int exec(QDialog& dialog);
    // A warning with an OK button; returns 1.
    static int messageBox(QWidget* parent, const QString& text, const QString& caption);

    // An empty runner puts back the real one.
    static void setDialogRunner(DialogRunner runner);
    static void setBoxRunner(BoxRunner runner);
};

}  // namespace tx::skin
