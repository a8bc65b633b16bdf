#include "ui/connectionpage.h"

#include "net/serverconnection.h"
#include "settings/serverlist.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zephlin {

namespace {
// Tree items keep the model node they show.
constexpr int NodeRole = Qt::UserRole + 1;

QLineEdit* boundLineEdit(const QString& name, QString& field, QWidget* parent) {
    auto* edit = new QLineEdit(field, parent);
    edit->setObjectName(name);
    QObject::connect(edit, &QLineEdit::textEdited, parent,
                     [&field](const QString& text) { field = text; });
    return edit;
}

QCheckBox* boundCheckBox(const QString& name, const QString& caption, bool& field,
                         QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(field);
    QObject::connect(box, &QCheckBox::toggled, parent, [&field](bool on) { field = on; });
    return box;
}
} // namespace

ConnectionPage::ConnectionPage(Settings& settings, ServerList& servers, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_servers(servers) {
    setObjectName(QStringLiteral("settingspanel"));
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(buildServerBox(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildIdentityBox());
    right->addWidget(buildMessagesBox());
    auto* motdBox = new QGroupBox(QStringLiteral("Message of the Day"), this);
    auto* motdLayout = new QVBoxLayout(motdBox);
    m_motd = new QPlainTextEdit(motdBox);
    m_motd->setObjectName(QStringLiteral("motdview"));
    m_motd->setReadOnly(true);
    m_motd->setMaximumBlockCount(5000);
    motdLayout->addWidget(m_motd);
    right->addWidget(motdBox, 1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 2);
    fillTree();
}

void ConnectionPage::attach(ServerConnection* connection) { m_connection = connection; }

QWidget* ConnectionPage::buildServerBox() {
    auto* box = new QGroupBox(QStringLiteral("Servers"), this);
    auto* layout = new QVBoxLayout(box);
    m_servertree = new QTreeWidget(box);
    m_servertree->setObjectName(QStringLiteral("servertree"));
    m_servertree->setHeaderHidden(true);
    connect(m_servertree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                if (item)
                    m_servers.select(static_cast<ServerNode*>(
                        item->data(0, NodeRole).value<void*>()));
            });
    connect(m_servertree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_connection && m_connect->isEnabled())
            m_connection->connectbuttonconnectClick();
    });
    layout->addWidget(m_servertree, 1);
    auto* buttons = new QHBoxLayout;
    m_connect = new QPushButton(QStringLiteral("Connect to Server"), box);
    m_connect->setObjectName(QStringLiteral("connectbuttonconnect"));
    m_disconnect = new QPushButton(QStringLiteral("Disconnect"), box);
    m_disconnect->setObjectName(QStringLiteral("connectbuttondisconnect"));
    m_disconnect->setEnabled(false);
    connect(m_connect, &QPushButton::clicked, this, [this] {
        if (m_connection)
            m_connection->connectbuttonconnectClick();
    });
    connect(m_disconnect, &QPushButton::clicked, this, [this] {
        if (m_connection)
            m_connection->connectbuttondisconnectClick();
    });
    buttons->addWidget(m_connect);
    buttons->addWidget(m_disconnect);
    layout->addLayout(buttons);
    return box;
}

QWidget* ConnectionPage::buildIdentityBox() {
    auto* box = new QGroupBox(QStringLiteral("Identity"), this);
    auto* form = new QFormLayout(box);
    UserSettings& user = m_settings.user;
    form->addRow(QStringLiteral("Full Name:"), boundLineEdit(QStringLiteral("nametext"), user.name, box));
    form->addRow(QStringLiteral("E-Mail:"), boundLineEdit(QStringLiteral("emailtext"), user.email, box));
    form->addRow(QStringLiteral("Identd:"), boundLineEdit(QStringLiteral("identdtext"), user.identd, box));
    m_mynicklistbox = new QListWidget(box);
    m_mynicklistbox->setObjectName(QStringLiteral("mynicklistbox"));
    m_mynicklistbox->setMaximumHeight(110);
    connect(m_mynicklistbox, &QListWidget::itemDoubleClicked, this,
            &ConnectionPage::nicknameChosen);
    form->addRow(QStringLiteral("Nicknames:"), m_mynicklistbox);
    m_newNick = new QLineEdit(box);
    m_newNick->setObjectName(QStringLiteral("newnicktext"));
    m_newNick->setPlaceholderText(QStringLiteral("Add a Nickname and press Enter"));
    connect(m_newNick, &QLineEdit::returnPressed, this, &ConnectionPage::addNickname);
    form->addRow(QString(), m_newNick);
    refreshNicknames();
    return box;
}

QWidget* ConnectionPage::buildMessagesBox() {
    auto* box = new QGroupBox(QStringLiteral("Messages"), this);
    auto* layout = new QVBoxLayout(box);
    MessageSettings& messages = m_settings.messages;
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox6"),
                                    QStringLiteral("Sent to Channels When you QUIT"),
                                    messages.quitEnabled, box));
    layout->addWidget(boundLineEdit(QStringLiteral("Edit2"), messages.quit, box));
    layout->addWidget(boundCheckBox(
        QStringLiteral("CheckBox8"),
        QStringLiteral("You are AWAY - Users will be given the message below when they attempt "
                       "to Private Msg. you ."),
        messages.awayEnabled, box));
    layout->addWidget(boundLineEdit(QStringLiteral("Edit14"), messages.away, box));
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox10"), QStringLiteral("Invisible"),
                                    messages.invisible, box));
    return box;
}

void ConnectionPage::fillTree() {
    m_servertree->clear();
    if (m_servers.isEmpty())
        return;
    auto* rootItem = new QTreeWidgetItem(m_servertree, {m_servers.root()->text});
    rootItem->setData(0, NodeRole, QVariant::fromValue<void*>(m_servers.root()));
    addTreeItems(rootItem, m_servers.root());
    rootItem->setExpanded(true);
    ServerNode* selected = m_servers.selected();
    for (QTreeWidgetItemIterator it(m_servertree); *it; ++it)
        if ((*it)->data(0, NodeRole).value<void*>() == selected) {
            m_servertree->setCurrentItem(*it);
            break;
        }
}

void ConnectionPage::addTreeItems(QTreeWidgetItem* parentItem, const ServerNode* node) {
    for (const auto& child : node->children) {
        auto* item = new QTreeWidgetItem(parentItem, {child->text});
        item->setData(0, NodeRole, QVariant::fromValue<void*>(child.get()));
        addTreeItems(item, child.get());
        item->setExpanded(child->icon == IconFolderExpanded || child->icon == IconFolderCollapsed);
    }
}

void ConnectionPage::setConnectButtons(bool connectEnabled, bool disconnectEnabled) {
    m_connect->setEnabled(connectEnabled);
    m_disconnect->setEnabled(disconnectEnabled);
    m_connect->repaint();
    m_disconnect->repaint();
}

void ConnectionPage::appendServerMessage(const QString& text) { m_motd->appendPlainText(text); }

void ConnectionPage::clearServerMessages() { m_motd->clear(); }

void ConnectionPage::refreshNicknames() {
    m_mynicklistbox->clear();
    m_mynicklistbox->addItems(m_settings.user.nicks);
}

void ConnectionPage::addNickname() {
    const QString nick = m_newNick->text().trimmed();
    if (nick.isEmpty() || nick.contains(u' ') || nick.contains(u','))
        return;
    if (!m_settings.user.nicks.contains(nick)) {
        m_settings.user.nicks.append(nick);
        sortNicknames(m_settings.user.nicks);
        refreshNicknames();
    }
    m_newNick->clear();
}

void ConnectionPage::nicknameChosen() {
    const QListWidgetItem* item = m_mynicklistbox->currentItem();
    if (item && m_connection)
        m_connection->changeNickname(item->text());
}

} // namespace zephlin
