/*
 * Builds the DCC Chat page. A choice sets what happens to incoming chat offers, a start box asks
 * the attached DccActions to offer a chat, and a router box holds the passive-offer switch, the
 * address put in offers and the listening port range. Every control writes into settings.dcc; the
 * two port boxes also keep the first port no higher than the last.
 */
#include "ui/dcc/dccchatpage.h"

#include "commands/dccactions.h"
#include "settings/settings.h"
#include "ui/dcc/choicebox.h"
#include "ui/messagespage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zephlin {

DccChatPage::DccChatPage(Settings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("dccchatpanel"));
    auto* layout = new QVBoxLayout(this);
    // The ids are the stored values and don't follow the display order: Ignore is 0, Prompt is 2
    // and Accept is 1.
    layout->addWidget(boundChoice(QStringLiteral("When a User requests a DCC Chat:"),
                                  {{"RadioButton7", "Ignore it", 0},
                                   {"RadioButton8", "Prompt", 2},
                                   {"RadioButton6", "Accept without Prompt", 1}},
                                  settings.dcc.chatinboundaction, this));
    layout->addWidget(buildStartBox());
    layout->addWidget(buildRouterBox());
    layout->addStretch(1);
}

QWidget* DccChatPage::buildStartBox() {
    auto* box = new QGroupBox(QStringLiteral("Start a DCC Chat with"), this);
    auto* row = new QHBoxLayout(box);
    m_nick = new QLineEdit(box);
    m_nick->setObjectName(QStringLiteral("Edit19"));
    auto* start = new QPushButton(QStringLiteral("Do"), box);
    start->setObjectName(QStringLiteral("Button14"));
    connect(start, &QPushButton::clicked, this, &DccChatPage::startChat);
    connect(m_nick, &QLineEdit::returnPressed, this, &DccChatPage::startChat);
    row->addWidget(m_nick, 1);
    row->addWidget(start);
    return box;
}

// The nickname is trimmed first. An empty nickname or a page with no actions attached sends
// nothing.
void DccChatPage::startChat() {
    const QString nick = m_nick->text().trimmed();
    if (!nick.isEmpty() && m_actions) m_actions->offerChat(nick);
}

QWidget* DccChatPage::buildRouterBox() {
    auto* box = new QGroupBox(QStringLiteral("Behind a router"), this);
    box->setObjectName(QStringLiteral("routerbox"));
    auto* form = new QFormLayout(box);
    DccSettings& dcc = m_settings.dcc;
    form->addRow(boundCheckBox(QStringLiteral("passiveoffers"),
                               QStringLiteral("Ask the other side to listen (passive offers)"),
                               dcc.passive, box));
    QLineEdit* address = boundLineEdit(QStringLiteral("offeraddress"), dcc.offeraddress, box);
    // The placeholder shows only while the stored address is empty.
    address->setPlaceholderText(QStringLiteral("the address of the server connection"));
    form->addRow(QStringLiteral("Address in offers:"), address);
    auto* ports = new QHBoxLayout;
    m_first = new QSpinBox(box);
    m_last = new QSpinBox(box);
    const struct {
        QSpinBox* spin;
        const char* name;
        int* field;
    } spins[] = {{m_first, "portfirst", &dcc.portfirst}, {m_last, "portlast", &dcc.portlast}};
    for (const auto& entry : spins) {
        entry.spin->setObjectName(QLatin1String(entry.name));
        // The range 1–65535 covers every TCP port. setValue clamps a stored value that falls
        // outside it, but it runs before the connection below, so a clamped value reaches the
        // settings only when a box later changes.
        entry.spin->setRange(1, 65535);
        entry.spin->setValue(*entry.field);
        // Only a finished number counts, so typing 2000 doesn't pass through 2.
        entry.spin->setKeyboardTracking(false);
        connect(entry.spin, &QSpinBox::valueChanged, this,
                [this, spin = entry.spin] { portsChanged(spin); });
    }
    ports->addWidget(m_first);
    ports->addWidget(new QLabel(QStringLiteral("to"), box));
    ports->addWidget(m_last);
    ports->addStretch(1);
    form->addRow(QStringLiteral("Listen on ports:"), ports);
    return box;
}

// The range never turns over: the other end follows the one just set.
void DccChatPage::portsChanged(QSpinBox* changed) {
    // With first 3000 and last 4000, setting first to 5000 raises last to 5000, and setting last
    // to 2000 lowers first to 2000. The blocker stops the other box from calling this method again
    // while it is moved. Both ends are then written to the settings.
    if (m_first->value() > m_last->value()) {
        QSpinBox* other = changed == m_first ? m_last : m_first;
        const QSignalBlocker quiet(other);
        other->setValue(changed->value());
    }
    m_settings.dcc.portfirst = m_first->value();
    m_settings.dcc.portlast = m_last->value();
}

} // namespace zephlin
