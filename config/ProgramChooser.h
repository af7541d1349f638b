#pragma once

#include "config/OpenPrograms.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QListWidget;

namespace tx::config {

// The list of open programs to link a profile to: one row per program (its
// window's title and what is stored), OK takes the selected row, a double
// click takes that row; a text typed below (a program, an application id or
// "title:" and a window-title pattern) goes before the row.
class ProgramChooser : public QDialog {
public:
    ProgramChooser(const std::vector<OpenPrograms::Entry>& entries, const QString& title,
                   QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    QLineEdit* typed() const { return typed_; }
    // The typed text when there is one, else the selected row's program;
    // empty when neither.
    QString chosen() const;

private:
    QListWidget* list_;
    QLineEdit* typed_;
};

}  // namespace tx::config
