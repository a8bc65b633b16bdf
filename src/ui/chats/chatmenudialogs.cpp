// The dialogs the chat menu opens; each answers through its callback after
// it closes, never from inside the click.
#include "chats/pickeritem.h"
#include "ui/chats/chatmenu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace zephlin {

namespace {

// A dialog with the given buttons; the answer is the index of the button
// pressed, -1 when closed otherwise.
QDialog* buttonDialog(QWidget* parent, const QString& caption, const QString& name,
                      const QStringList& buttons, std::function<void(int, QDialog*)> answered) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    // The dialog deletes itself once closed, so each callback reads its fields through the dialog
    // pointer passed to it from the finished handler.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* box = new QDialogButtonBox(dialog);
    // Shared by the button handlers and the finished handler. It stays -1 when the dialog is
    // closed without a button, such as with Escape.
    auto pressed = std::make_shared<int>(-1);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(buttons[i], QDialogButtonBox::ActionRole);
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, pressed, i] {
            *pressed = i;
            dialog->done(QDialog::Accepted);
        });
    }
    layout->addWidget(box);
    QObject::connect(
        dialog, &QDialog::finished, dialog,
        [dialog, pressed, answered = std::move(answered)](int) { answered(*pressed, dialog); });
    return dialog;
}

QLineEdit* addField(QDialog* dialog) {
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("field"));
    // Relies on buttonDialog's QVBoxLayout and places the field above the buttons. The name
    // "field" is how the callbacks find it.
    static_cast<QVBoxLayout*>(dialog->layout())->insertWidget(0, field);
    return field;
}

} // namespace

void ChatMenu::askPassword(const QString& channel,
                           std::function<void(PasswordChoice, const QString&)> answered) {
    QDialog* dialog =
        buttonDialog(m_dialogParent, QStringLiteral("Enter Password for ") + channel,
                     QStringLiteral("passwordform"), {"Okay", "No Password Required", "Cancel"},
                     [answered = std::move(answered)](int button, QDialog* d) {
                         const QString key =
                             d->findChild<QLineEdit*>(QStringLiteral("field"))->text();
                         // Index 0 is Okay, 1 is NoPassword, and anything else, including -1 for a
                         // plain close, is Cancel. The key is trimmed in every case.
                         answered(button == 0   ? PasswordChoice::Okay
                                  : button == 1 ? PasswordChoice::NoPassword
                                                : PasswordChoice::Cancel,
                                  key.trimmed());
                     });
    addField(dialog);
    dialog->open();
}

void ChatMenu::askUserLimit(const QString& channel, int start,
                            std::function<void(LimitChoice, int)> answered) {
    QDialog* dialog =
        buttonDialog(m_dialogParent, QStringLiteral("Enter User Limit for ") + channel,
                     QStringLiteral("limitform"), {"Okay", "No User Limit", "Cancel"},
                     [answered = std::move(answered)](int button, QDialog* d) {
                         const int limit = d->findChild<QSlider*>(QStringLiteral("limit"))->value();
                         answered(button == 0   ? LimitChoice::Okay
                                  : button == 1 ? LimitChoice::NoLimit
                                                : LimitChoice::Cancel,
                                  limit);
                     });
    auto* slider = new QSlider(Qt::Horizontal, dialog);
    slider->setObjectName(QStringLiteral("limit"));
    // Limits run from 1 to 1000; a start of 0 or below opens at 1.
    slider->setRange(1, 1000);
    slider->setValue(start > 0 ? start : 1);
    auto* value = new QLabel(QString::number(slider->value()), dialog);
    connect(slider, &QSlider::valueChanged, value,
            [value](int v) { value->setText(QString::number(v)); });
    auto* layout = static_cast<QVBoxLayout*>(dialog->layout());
    // The slider goes first and its value label second, both above the buttons.
    layout->insertWidget(0, slider);
    layout->insertWidget(1, value);
    dialog->open();
}

void ChatMenu::askTopic(const QString& channel, std::function<void(const QString&)> answered) {
    QDialog* dialog = buttonDialog(
        m_dialogParent, QStringLiteral("Enter Topic for ") + channel, QStringLiteral("topicform"),
        {"Okay", "Cancel"}, [answered = std::move(answered)](int button, QDialog* d) {
            const QString topic = d->findChild<QLineEdit*>(QStringLiteral("field"))->text();
            // Any answer but Okay gives an empty string, so the caller cannot tell a cancel from
            // an empty topic.
            answered(button == 0 ? topic : QString());
        });
    addField(dialog);
    dialog->open();
}

void ChatMenu::chooseSound(const QString& title, std::function<void(const QString&)> chosen) {
    // Starts in the remembered folder, or in the program folder while none has been chosen.
    const QString start = m_soundFolder->isEmpty() ? m_programFolder : *m_soundFolder;
    auto* dialog = new QFileDialog(m_dialogParent, title, start);
    dialog->setObjectName(QStringLiteral("psounddialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, chosen = std::move(chosen)](const QString& path) {
                *m_soundFolder = QFileInfo(path).absolutePath() + u'/';
                chosen(path);
            });
    dialog->open();
}

void ChatMenu::chooseFileToSend(const QString& nick) {
    // Each of these screen actions is optional; when its handler is unset, the call does nothing.
    if (onChooseFileToSend) onChooseFileToSend(nick);
}

void ChatMenu::toggleTiling(Tpickeritem& chat) {
    if (onToggleTiling) onToggleTiling(chat);
}

void ChatMenu::sendTheme(Tpickeritem& chat, const QString& nick) {
    if (onSendTheme) onSendTheme(chat, nick);
}

void ChatMenu::showThemeInfo(Tpickeritem& chat) {
    if (onShowThemeInfo) onShowThemeInfo(chat);
}

} // namespace zephlin
