/*
 * Routes modal dialogs and message boxes through replaceable runners held in function-local
 * statics. When no runner is set, it falls back to QDialog::exec and a QMessageBox warning.
 */
#include "config/skin/Modal.h"

#include <QDialog>
#include <QMessageBox>

namespace tx::skin {

namespace {

// A function-local static, so the runner exists on first use whatever the order of static
// initialisation.
Modal::DialogRunner& dialogRunner() {
    static Modal::DialogRunner runner;
    return runner;
}

Modal::BoxRunner& boxRunner() {
    static Modal::BoxRunner runner;
    return runner;
}

}  // namespace

int Modal::exec(QDialog& dialog) {
    return dialogRunner() ? dialogRunner()(dialog) : dialog.exec();
}

int Modal::messageBox(QWidget* parent, const QString& text, const QString& caption) {
    if (boxRunner()) {
        return boxRunner()(parent, text, caption);
    }
    QMessageBox::warning(parent, caption, text, QMessageBox::Ok);
    return 1;
}

void Modal::setDialogRunner(DialogRunner runner) {
    dialogRunner() = std::move(runner);
}

void Modal::setBoxRunner(BoxRunner runner) {
    boxRunner() = std::move(runner);
}

}  // namespace tx::skin
