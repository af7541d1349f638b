#include "config/ProgramChooser.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace tx::config {

ProgramChooser::ProgramChooser(const std::vector<OpenPrograms::Entry>& entries,
                               const QString& title, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle(title);
    for (const OpenPrograms::Entry& e : entries) {
        auto* row = new QListWidgetItem(QStringLiteral("%1 \u2014 %2").arg(e.title, e.program));
        row->setData(Qt::UserRole, e.program);
        list_->addItem(row);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(420, 300);
}

QString ProgramChooser::chosen() const {
    const QListWidgetItem* row = list_->currentItem();
    return row && row->isSelected() ? row->data(Qt::UserRole).toString() : QString();
}

}  // namespace tx::config
