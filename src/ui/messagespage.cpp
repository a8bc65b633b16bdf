/*
 * Builds a settings tab of three stacked group boxes whose check boxes and one-line texts are
 * bound straight to fields of a Settings object held by reference. boundLineEdit and boundCheckBox
 * create a named control seeded from its field and connect it so each change is written back at
 * once; there is no apply step, so Settings must outlive the page. boundText adds the
 * MaxTextLength cap used by the message texts.
 */
#include "ui/messagespage.h"

#include "settings/settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zephlin {

// The control starts with the field's text and copies back only on textEdited, which fires for the
// user's typing and not for setText, so text set from code never reaches the field. The lambda
// holds a reference to field, so field must outlive the control; parent is the connection's
// context, so the link ends when parent is destroyed.
QLineEdit* boundLineEdit(const QString& name, QString& field, QWidget* parent) {
    auto* edit = new QLineEdit(field, parent);
    edit->setObjectName(name);
    QObject::connect(edit, &QLineEdit::textEdited, parent,
                     [&field](const QString& text) { field = text; });
    return edit;
}

// Unlike the line edit, toggled fires for setChecked from code as well as for clicks, so any later
// change of the box's state is written to field.
QCheckBox* boundCheckBox(const QString& name, const QString& caption, bool& field,
                         QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(field);
    QObject::connect(box, &QCheckBox::toggled, parent, [&field](bool on) { field = on; });
    return box;
}

namespace {
QLineEdit* boundText(const QString& name, QString& field, QWidget* parent) {
    // A stored text longer than the field allows is cut when the user edits it.
    QLineEdit* edit = boundLineEdit(name, field, parent);
    edit->setMaxLength(MessagesPage::MaxTextLength);
    return edit;
}
} // namespace

MessagesPage::MessagesPage(Settings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("messagespage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildLeaveBox());
    layout->addWidget(buildRepliesBox());
    layout->addWidget(buildRequestsBox());
    // The stretch takes the spare height so the three boxes stay packed at the top.
    layout->addStretch(1);
}

QWidget* MessagesPage::buildLeaveBox() {
    auto* box = new QGroupBox(QStringLiteral("Leave Message"), this);
    auto* layout = new QVBoxLayout(box);
    MessageSettings& messages = m_settings.messages;
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox2"),
                                    QStringLiteral("When leaving a Channel, Private or DCC Chat"),
                                    messages.leaveEnabled, box));
    layout->addWidget(boundText(QStringLiteral("Edit7"), messages.leave, box));
    return box;
}

QWidget* MessagesPage::buildRepliesBox() {
    auto* box = new QGroupBox(QStringLiteral("Replies"), this);
    auto* layout = new QVBoxLayout(box);
    MessageSettings& messages = m_settings.messages;
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox4"),
                                    QStringLiteral("On a VERSION Request"), messages.versionEnabled,
                                    box));
    layout->addWidget(boundText(QStringLiteral("Edit11"), messages.versionText, box));
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox5"),
                                    QStringLiteral("On a TIME request"), messages.timeEnabled,
                                    box));
    layout->addWidget(boundText(QStringLiteral("Edit12"), messages.timeText, box));
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox9"),
                                    QStringLiteral("On a PING Request"), messages.pingEnabled,
                                    box));
    layout->addWidget(boundText(QStringLiteral("Edit15"), messages.pingText, box));
    return box;
}

// These four switches write into three different parts of Settings: the messages, the top-level
// private-chat switch and the sound settings.
QWidget* MessagesPage::buildRequestsBox() {
    auto* box = new QGroupBox(QStringLiteral("Requests"), this);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox1"),
                                    QStringLiteral("Auto-Join when you are Invited to a Channel"),
                                    m_settings.messages.joinOnInvite, box));
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox11"),
                                    QStringLiteral("Ignore All Requests for Private Chat"),
                                    m_settings.ignoreAllPrivateChats, box));
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox14"),
                                    QStringLiteral("Your Sound Requests are Private"),
                                    m_settings.sound.rprivate, box));
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox15"),
                                    QStringLiteral("Accept Sound Requests"),
                                    m_settings.sound.raccept, box));
    return box;
}

} // namespace zephlin
