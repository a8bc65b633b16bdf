/*
 * Asks the user to confirm sending a theme to a nick. sendThemeDialogs returns ThemeSending's
 * Confirm callback. Each call of that callback opens a fresh non-blocking dialog and reports the
 * user's choice through a bool.
 */
#include "ui/themes/sendthemedialog.h"

#include "themes/themeinfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephlin {

// Send is the default button, so Enter confirms; Send accepts and Cancel rejects, and finished
// reports which one happened.
SendThemeDialog::SendThemeDialog(const QString& nick, const QString& themeName, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Tsendthemeform"));
    setWindowTitle(QStringLiteral("Send Theme"));
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(sendthemetext(), this);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addWidget(new QLabel(sendingtotext(nick), this));
    column->addWidget(new QLabel(themenametext(themeName), this));
    auto* row = new QHBoxLayout;
    auto* send = new QPushButton(QStringLiteral("Send"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    send->setDefault(true);
    row->addStretch();
    row->addWidget(send);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ThemeSending::Confirm sendThemeDialogs(QWidget* parent) {
    // Held as a QPointer, so if parent is deleted before a confirmation is asked for, the dialog
    // gets a null parent instead of a dangling one.
    QPointer<QWidget> owner(parent);
    return
        [owner](const QString& nick, const QString& themeName, std::function<void(bool)> answered) {
            auto* dialog = new SendThemeDialog(nick, themeName, owner);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // finished fires however the dialog closes: Send gives true, while Cancel, Escape or
            // closing the window give false; the dialog itself is the context, so the handler goes
            // away with it.
            QObject::connect(dialog, &QDialog::finished, dialog,
                             [answered](int result) { answered(result == QDialog::Accepted); });
            dialog->open();
        };
}

} // namespace zephlin
