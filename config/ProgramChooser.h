#pragma once

#include "config/OpenPrograms.h"

#include <QDialog>
#include <vector>

class QListWidget;

namespace tx::config {

// The list of open programs to link a profile to: one row per program (its
// window's title and what is stored), OK takes the selected row, a double
// click takes that row.
class ProgramChooser : public QDialog {
public:
    ProgramChooser(const std::vector<OpenPrograms::Entry>& entries, const QString& title,
                   QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // The selected row's program; empty when none is selected.
    QString chosen() const;

private:
    QListWidget* list_;
};

}  // namespace tx::config
