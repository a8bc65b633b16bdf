/*
 * Lists a channel's ban masks as unchecked check boxes under the channel name. The user checks the
 * ones to lift and presses the relabelled OK button, and markedMasks then reads the choice back.
 */
#include "ui/banlistdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephlin {

BanListDialog::BanListDialog(const QString& caption, const QString& channel,
                             const QStringList& masks, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("banwindow"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(channel, this));
    m_masks = new QListWidget(this);
    m_masks->setObjectName(QStringLiteral("banlist"));
    for (const QString& mask : masks) {
        auto* item = new QListWidgetItem(mask, m_masks);
        // Adding ItemIsUserCheckable and setting an explicit check state is what makes the box
        // appear and toggle.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(m_masks, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Remove Checked Bans"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(360, 300);
}

// Returns the checked masks in list order, duplicates included, or an empty list when none are
// checked. It reads the current check states whichever button closed the dialog.
QStringList BanListDialog::markedMasks() const {
    QStringList marked;
    for (int row = 0; row < m_masks->count(); ++row)
        if (m_masks->item(row)->checkState() == Qt::Checked)
            marked << m_masks->item(row)->text();
    return marked;
}

} // namespace zephlin
