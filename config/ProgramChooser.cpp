/*
 * Builds the chooser dialog: a list with one row per open-program entry, a line edit for text the
 * list cannot show, and OK and Cancel buttons; chosen() reads the result back after the dialog is
 * accepted.
 */
#include "config/ProgramChooser.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tx::config {

ProgramChooser::ProgramChooser(const std::vector<OpenPrograms::Entry>& entries,
                               const QString& title, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), typed_(new QLineEdit(this)) {
    setWindowTitle(title);
    for (const OpenPrograms::Entry& e : entries) {
        // The row shows title and program joined by an em dash, such as "Notes — /usr/bin/notes",
        // while only the program is kept in UserRole for chosen().
        auto* row = new QListWidgetItem(QStringLiteral("%1 \u2014 %2").arg(e.title, e.program));
        row->setData(Qt::UserRole, e.program);
        list_->addItem(row);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts with the clicked row as the current one.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    // A program the list cannot show (one not running, or any on a desktop
    // that lists no windows), or a window-title pattern.
    typed_->setPlaceholderText(
        QStringLiteral("or type a program, an application id or title:*pattern*"));
    layout->addWidget(typed_);
    layout->addWidget(buttons);
    resize(420, 300);
}

QString ProgramChooser::chosen() const {
    // Typed text wins over any row; it is trimmed, so spaces alone count as nothing typed.
    if (!typed_->text().trimmed().isEmpty()) {
        return typed_->text().trimmed();
    }
    const QListWidgetItem* row = list_->currentItem();
    // A current row that is not selected gives an empty result.
    return row && row->isSelected() ? row->data(Qt::UserRole).toString() : QString();
}

}  // namespace tx::config
