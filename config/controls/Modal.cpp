/*
 * Routes modal dialogs, message boxes and file dialogs through replaceable runners held in
 * function-local statics; an empty runner falls back to the real Qt dialog. A runner set once
 * applies to every later call in the program until it is replaced.
 */
#include "config/controls/Modal.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace tx::controls {

namespace {

Modal::DialogRunner& dialogRunner() {
    // Created on first use, so the setters work before any dialog has run.
    static Modal::DialogRunner runner;
    return runner;
}

Modal::BoxRunner& boxRunner() {
    static Modal::BoxRunner runner;
    return runner;
}

Modal::FileRunner& fileRunner() {
    static Modal::FileRunner runner;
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
    // The button pressed is ignored; the result is always 1.
    QMessageBox::warning(parent, caption, text, QMessageBox::Ok);
    return 1;
}

int Modal::confirm(QWidget* parent, const QString& text, const QString& caption) {
    // confirm and messageBox share the one box runner, so a test runner answers both.
    if (boxRunner()) {
        return boxRunner()(parent, text, caption);
    }
    const auto answer =
        QMessageBox::warning(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel);
    // Any answer other than OK, such as Escape, counts as Cancel (2).
    return answer == QMessageBox::Ok ? 1 : 2;
}

QString Modal::fileName(QWidget* parent, const FileRequest& request) {
    if (fileRunner()) {
        return fileRunner()(parent, request);
    }
    QFileDialog dialog(parent, QString(), request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening needs an existing file; saving accepts any name.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A cancelled dialog, or an accepted one with no selection, gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

void Modal::setDialogRunner(DialogRunner runner) {
    dialogRunner() = std::move(runner);
}

void Modal::setBoxRunner(BoxRunner runner) {
    boxRunner() = std::move(runner);
}

void Modal::setFileRunner(FileRunner runner) {
    fileRunner() = std::move(runner);
}

}  // namespace tx::controls
