/*
 * Builds the server panel: a row of tool buttons above the server tree, then Connect, Disconnect
 * and Import, plus a menu of recent servers. Tree edits go to the ServerList model through the
 * servertreeedit helpers. After each edit the tree is rebuilt and updateButtons recomputes the
 * button states from the selected node. Connect, Disconnect and recent-server picks are forwarded
 * to the ServerConnection given by attach, and do nothing before attach. A single-shot timer
 * started when Connect is pressed turns a long press into the recent menu instead of a click.
 */
#include "ui/serverpanel.h"

#include "core/frontend.h"
#include "net/serverconnection.h"
#include "settings/serverlist.h"
#include "settings/servertreeedit.h"
#include "settings/settings.h"
#include "ui/importdialog.h"
#include "ui/servertree.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {
// refreshRecentMenu shows this hint on Connect only while recent slot 0 is empty.
const QString ConnectHint = QStringLiteral("Hold down for the recently used servers");
}

ServerPanel::ServerPanel(Settings& settings, ServerList& servers, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_servers(servers) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    m_newFolder = toolButton("connectbuttonnewfolder", QStringLiteral("Add New Folder"),
                             QStyle::SP_FileDialogNewFolder);
    m_newServer = toolButton("connectbuttonnewserver", QStringLiteral("Add New Server"),
                             QStyle::SP_FileIcon);
    m_editServer =
        toolButton("connectbuttoneditserver",
                   QStringLiteral("Edit Folder, Server Description or Server Data"),
                   QStyle::SP_FileDialogDetailedView);
    m_downServer = toolButton("connectbuttondownserver",
                              QStringLiteral("Move Folder or Server Down"), QStyle::SP_ArrowDown);
    m_upServer = toolButton("connectbuttonupserver", QStringLiteral("Move Server or Folder Up"),
                            QStyle::SP_ArrowUp);
    m_deleteServer = toolButton("connectbuttondeleteserver",
                                QStringLiteral("Delete Server or Folder"), QStyle::SP_TrashIcon);
    m_clearRecent = toolButton("ToolButton2", QStringLiteral("Clear Recently Used Server List"),
                               QStyle::SP_DialogResetButton);
    // The order of this list is the left-to-right order of the buttons, and the stretch after them
    // keeps the buttons at the left edge.
    for (QToolButton* button : {m_newFolder, m_newServer, m_editServer, m_downServer, m_upServer,
                                m_deleteServer, m_clearRecent})
        tools->addWidget(button);
    tools->addStretch(1);
    layout->addLayout(tools);

    m_tree = new ServerTreeView(servers, this);
    layout->addWidget(m_tree, 1);

    auto* buttons = new QHBoxLayout;
    m_connect = new QPushButton(QStringLiteral("Connect to Server"), this);
    m_connect->setObjectName(QStringLiteral("connectbuttonconnect"));
    m_connect->setToolTip(ConnectHint);
    m_disconnect = new QPushButton(QStringLiteral("Disconnect"), this);
    m_disconnect->setObjectName(QStringLiteral("connectbuttondisconnect"));
    // Disconnect starts disabled; setConnectButtons, or updateButtons once a connection is
    // attached, enables it.
    m_disconnect->setEnabled(false);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_disconnect);
    m_import = new QPushButton(QStringLiteral("Import"), this);
    m_import->setObjectName(QStringLiteral("importbutton"));
    connect(m_import, &QPushButton::clicked, this, &ServerPanel::openImport);
    buttons->addWidget(m_import);
    layout->addLayout(buttons);

    m_connectmenu = new QMenu(this);
    m_connectmenu->setObjectName(QStringLiteral("connectmenu"));
    // One action is made for each recent slot up front. The slot captured by each lambda is the
    // index that chooseRecent reads in Settings::recent, and refreshRecentMenu walks the actions
    // in the same order.
    for (int slot = 0; slot < RecentServers::Slots; ++slot) {
        QAction* item = m_connectmenu->addAction(QString());
        item->setObjectName(QStringLiteral("rec%1").arg(slot));
        connect(item, &QAction::triggered, this, [this, slot] { chooseRecent(slot); });
    }
    m_recenttimer.setObjectName(QStringLiteral("recenttimer"));
    m_recenttimer.setInterval(RecentPressMs);
    m_recenttimer.setSingleShot(true);
    // Fires RecentPressMs (300 ms) after the press. The isDown check keeps the menu shut if the
    // button is no longer held when the timeout arrives.
    connect(&m_recenttimer, &QTimer::timeout, this, [this] {
        if (m_connect->isDown())
            openRecentMenu();
    });

    connect(m_connect, &QPushButton::pressed, this, [this] { m_recenttimer.start(); });
    connect(m_connect, &QPushButton::released, this, [this] { m_recenttimer.stop(); });
    // A short press ends here with the timer stopped. After a long press, openRecentMenu has
    // already set the button up, so the release gives no click.
    connect(m_connect, &QPushButton::clicked, this, [this] {
        m_recenttimer.stop();
        if (m_connection)
            m_connection->connectbuttonconnectClick();
    });
    connect(m_disconnect, &QPushButton::clicked, this, [this] {
        if (m_connection)
            m_connection->connectbuttondisconnectClick();
    });
    connect(m_newFolder, &QToolButton::clicked, this, &ServerPanel::addFolder);
    connect(m_newServer, &QToolButton::clicked, this, &ServerPanel::addServer);
    // Edit goes straight to the tree, which grants its one-shot edit permission and opens the
    // editor.
    connect(m_editServer, &QToolButton::clicked, m_tree, &ServerTreeView::beginEdit);
    connect(m_upServer, &QToolButton::clicked, this, [this] { moveSelected(true); });
    connect(m_downServer, &QToolButton::clicked, this, [this] { moveSelected(false); });
    connect(m_deleteServer, &QToolButton::clicked, this, &ServerPanel::deleteSelected);
    // The Delete key acts only while the delete button is enabled, so it cannot remove what the
    // button would refuse.
    connect(m_tree, &ServerTreeView::deleteKeyPressed, this, [this] {
        if (m_deleteServer->isEnabled())
            deleteSelected();
    });
    connect(m_clearRecent, &QToolButton::clicked, this, &ServerPanel::clearRecent);
    // A new current item and an edited or dropped node both recompute the button states.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ServerPanel::updateButtons);
    connect(m_tree, &ServerTreeView::treeChanged, this, &ServerPanel::updateButtons);
    refreshRecentMenu();
    updateButtons();
}

// The icon arrives as an int and is cast back to QStyle::StandardPixmap; the callers pass
// QStyle::SP_ values.
QToolButton* ServerPanel::toolButton(const char* name, const QString& hint, int standardIcon) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(standardIcon)));
    return button;
}

// Can be called again to replace both pointers. Until then, clicks on Connect and Disconnect,
// recent picks and delete confirmations do nothing.
void ServerPanel::attach(ServerConnection* connection, FrontEnd* frontEnd) {
    m_connection = connection;
    m_frontEnd = frontEnd;
    updateButtons();
}

// The dialog writes the user settings and the server list directly. The notify list goes to the
// live connection when one is attached and to Settings otherwise. A nickname change applies only
// with a connection.
void ServerPanel::openImport() {
    ImportDialog::Target target;
    target.user = &m_settings.user;
    target.servers = &m_servers;
    target.notifies = [this] {
        return m_connection ? m_connection->notifyList().captions() : m_settings.notify.notifies;
    };
    target.setNotifies = [this](const QStringList& captions) {
        if (m_connection)
            m_connection->notifyList().setCaptions(captions);
        else
            m_settings.notify.notifies = captions;
    };
    target.useNickname = [this](const QString& nick) {
        if (m_connection) m_connection->changeNickname(nick);
    };
    auto* dialog = new ImportDialog(target, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // After an import the tree is drawn again from the model. The current item, which rebuild
    // takes from the model's selection, is then expanded.
    connect(dialog, &ImportDialog::imported, this, [this](ServerNode*) {
        m_tree->rebuild();
        if (QTreeWidgetItem* folder = m_tree->currentItem()) folder->setExpanded(true);
        updateButtons();
        emit imported();
    });
    // Window-modal without a nested event loop.
    dialog->open();
}

// repaint draws both buttons at once instead of waiting for the event loop. The recent menu and
// the Connect hint are refreshed along with them.
void ServerPanel::setConnectButtons(bool connectEnabled, bool disconnectEnabled) {
    m_connect->setEnabled(connectEnabled);
    m_disconnect->setEnabled(disconnectEnabled);
    m_connect->repaint();
    m_disconnect->repaint();
    refreshRecentMenu();
}

// Each tool button follows the flag that serverTreeButtons computes for the selected node.
// Disconnect is only touched once a connection is attached; before that it keeps whatever state it
// was last given.
void ServerPanel::updateButtons() {
    const ServerTreeButtons states = serverTreeButtons(m_servers.selected());
    m_newFolder->setEnabled(states.addFolder);
    m_newServer->setEnabled(states.addServer);
    m_editServer->setEnabled(states.edit);
    m_deleteServer->setEnabled(states.remove);
    m_upServer->setEnabled(states.up);
    m_downServer->setEnabled(states.down);
    if (m_connection)
        m_disconnect->setEnabled(m_connection->ircsocket().isOpen() ||
                                 m_connection->lookupPending());
}

// When the model adds nothing, the panel stays as it is. Otherwise the tree is rebuilt and the
// current item is opened for editing.
void ServerPanel::addFolder() {
    if (!m_servers.addFolder(m_servers.selected()))
        return;
    m_tree->rebuild();
    updateButtons();
    m_tree->beginEdit();
}

void ServerPanel::addServer() {
    if (!m_servers.addServer(m_servers.selected()))
        return;
    m_tree->rebuild();
    // Expanding through the view emits itemExpanded, so the tree keeps this item open across later
    // rebuilds.
    m_tree->expandItem(m_tree->currentItem());
    updateButtons();
    m_tree->beginEdit();
}

void ServerPanel::moveSelected(bool up) {
    ServerNode* node = m_servers.selected();
    // The tree is rebuilt only when the move happened, but the buttons are recomputed either way.
    if (up ? moveNodeUp(node) : moveNodeDown(node))
        m_tree->rebuild();
    updateButtons();
}

void ServerPanel::deleteSelected() {
    ServerNode* node = m_servers.selected();
    // The remove flag is checked again here because both the button and the Delete key lead here.
    // An empty question means the node is removed without asking.
    if (!serverTreeButtons(node).remove)
        return;
    const QString question = deleteQuestion(node);
    if (question.isEmpty()) {
        removeNode(node);
        return;
    }
    if (!m_frontEnd)
        return;
    // The box answers after this handler; by then the node must still be
    // the one selected.
    QPointer<ServerPanel> self(this);
    m_frontEnd->askYesNoLater(question, [self, node](bool yes) {
        if (yes && self && self->m_servers.selected() == node)
            self->removeNode(node);
    });
}

void ServerPanel::removeNode(ServerNode* node) {
    // deleteNode returns the node to select next, or null; on null the model's selection is left
    // as it is.
    if (ServerNode* parent = deleteNode(m_servers, node))
        m_servers.select(parent);
    m_tree->rebuild();
    updateButtons();
}

// Example: with two recent servers, rec0 and rec1 show their descriptions and the other actions
// are hidden. The Connect hint is then cleared because slot 0 is used.
void ServerPanel::refreshRecentMenu() {
    const QList<QAction*> items = m_connectmenu->actions();
    for (int slot = 0; slot < items.size(); ++slot) {
        const bool used = !m_settings.recent.isEmpty(slot);
        items[slot]->setVisible(used);
        if (used)
            items[slot]->setText(m_settings.recent.at(slot).description);
    }
    m_connect->setToolTip(m_settings.recent.isEmpty(0) ? ConnectHint : QString());
}

void ServerPanel::openRecentMenu() {
    m_recenttimer.stop();
    refreshRecentMenu();
    m_connect->setDown(false);
    // The popup opens at the bottom-left corner of Connect, mapped to screen coordinates.
    m_connectmenu->popup(m_connect->mapToGlobal(QPoint(0, m_connect->height())));
}

void ServerPanel::chooseRecent(int slot) {
    if (!m_connection || m_settings.recent.isEmpty(slot))
        return;
    const RecentServer server = m_settings.recent.at(slot);
    const std::optional<ServerPort> port = ServerPort::parse(server.port);
    // A port must parse and also be neither empty nor "+". A port such as 6667 passes, while "+"
    // is refused even if ServerPort::parse accepts it.
    if (!port || server.port.isEmpty() || server.port == QLatin1String("+")) {
        if (m_frontEnd)
            m_frontEnd->setStatus(
                QStringLiteral("Can't use this recent server: its port is not a number."));
        return;
    }
    m_connection->connectToRecent(server.description, server.host, *port);
}

// Every slot is cleared, so all menu actions are hidden and the Connect hint comes back.
void ServerPanel::clearRecent() {
    m_settings.recent.clear();
    refreshRecentMenu();
}

} // namespace zephlin
