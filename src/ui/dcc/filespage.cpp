/*
 * Builds the Files page as three tabs: Receiving and Sending, each a tool-button bar over a
 * transfer table, then the file server's page. The tables get their models, and the buttons their
 * effect, only through attach; before that m_actions and m_frontEnd are null and every remove,
 * open and send path returns without doing anything. Receiving also holds the inbound-file choice
 * and a hidden filter editor that writes into the settings on each keystroke. Sending runs through
 * one send dialog at a time: nicks from sendFilesTo wait in m_sendQueue and are taken one per
 * dialog as each dialog finishes.
 */
#include "ui/dcc/filespage.h"

#include "core/frontend.h"
#include "settings/settings.h"
#include "ui/dcc/choicebox.h"
#include "ui/dcc/fileserverpage.h"
#include "ui/dcc/senddialog.h"
#include "ui/dcc/transferactions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zephlin {

// The Receiving and Sending builders create m_inbound and m_outbound, which view(), selectedRows()
// and attach() use, so those need the constructor to have run both builders; the tabs come in the
// order Receiving, Sending, File Server.
FilesPage::FilesPage(Settings& settings, QWidget* parent) : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("filepanel"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("filetabs"));
    m_tabs->addTab(buildReceiving(), QStringLiteral("Receiving"));
    m_tabs->addTab(buildSending(), QStringLiteral("Sending"));
    m_fileServer = new FileServerPage(settings, m_tabs);
    m_tabs->addTab(m_fileServer, QStringLiteral("File Server"));
    layout->addWidget(m_tabs);
}

// The models are not owned by the views, so they must outlive this page; actions and frontEnd may
// be null, and the handlers check both before use.
void FilesPage::attach(QAbstractItemModel& sending, QAbstractItemModel& receiving,
                       TransferActions* actions, FrontEnd* frontEnd) {
    m_outbound->setModel(&sending);
    m_inbound->setModel(&receiving);
    m_actions = actions;
    m_frontEnd = frontEnd;
}

// icon arrives as an int and is cast back to a QStyle::StandardPixmap; hint serves as both tooltip
// and accessible name, and name and hint are read as Latin-1.
QToolButton* FilesPage::toolButton(const char* name, const char* hint, int icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(QLatin1String(hint));
    button->setAccessibleName(QLatin1String(hint));
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    button->setAutoRaise(true);
    return button;
}

// Whole rows are selected, several at once, and cells cannot be edited, so selectedRows() gets one
// index per chosen row.
QTableView* FilesPage::buildView(const QString& name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(false);
    return view;
}

QWidget* FilesPage::buildReceiving() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    using D = TransferTable::Direction;
    QToolButton* remove = toolButton("ToolButton45", "Remove a File Transfer Task from List Below",
                                     QStyle::SP_DialogDiscardButton, page);
    // Each lambda fixes the table's direction, so the same removeSelected and removeDead handlers
    // serve both pages.
    connect(remove, &QToolButton::clicked, this, [this] { removeSelected(D::Receiving); });
    QToolButton* dead = toolButton("ToolButton47", "Remove All Dead File Transfers",
                                   QStyle::SP_DialogResetButton, page);
    connect(dead, &QToolButton::clicked, this, [this] { removeDead(D::Receiving); });
    QToolButton* open =
        toolButton("ToolButton80", "Open Selected File", QStyle::SP_DialogOpenButton, page);
    connect(open, &QToolButton::clicked, this, &FilesPage::openSelected);
    QToolButton* filters =
        toolButton("ToolButton82", "Show Filter Settings", QStyle::SP_FileDialogDetailedView, page);
    // Checkable, so toggled carries the shown state to showFilters; it starts unchecked, matching
    // buildFilters, which hides the panel.
    filters->setCheckable(true);
    connect(filters, &QToolButton::toggled, this, &FilesPage::showFilters);
    for (QToolButton* button : {remove, dead, open, filters})
        bar->addWidget(button);
    bar->addStretch(1);
    layout->addLayout(bar);
    m_inbound = buildView(QStringLiteral("inboundfilelist"), page);
    // A double-click opens whatever is selected rather than the clicked index.
    connect(m_inbound, &QTableView::doubleClicked, this, &FilesPage::openSelected);
    layout->addWidget(m_inbound, 1);
    layout->addWidget(boundChoice(QStringLiteral("On an Inbound File:"),
                                  {{"RadioButton5", "Get File without Prompt", 0},
                                   {"RadioButton3", "Prompt", 1},
                                   {"RadioButton4", "Ignore It", 2}},
                                  m_settings.dcc.fileinboundaction, page));
    layout->addWidget(buildFilters());
    return page;
}

QWidget* FilesPage::buildFilters() {
    m_filterPanel = new QWidget;
    m_filterPanel->setObjectName(QStringLiteral("filterpanel"));
    auto* layout = new QVBoxLayout(m_filterPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* help = new QLabel(QStringLiteral("Save files of a kind in a folder of their own: one "
                                           "filter per line, the pattern, a space and the folder, "
                                           "for example:  *.wav /home/me/sound"),
                            m_filterPanel);
    help->setObjectName(QStringLiteral("filterhelp"));
    help->setWordWrap(true);
    m_filterlist = new QPlainTextEdit(m_filterPanel);
    m_filterlist->setObjectName(QStringLiteral("filterlist"));
    m_filterlist->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_filterlist->setPlainText(m_settings.dcc.filters.join(u'\n'));
    connect(m_filterlist, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_filterlist->toPlainText();
        // Empty text stores an empty list, because split would give one empty entry; "a\nb" stores
        // two filters, and "a\n" stores "a" and an empty entry.
        m_settings.dcc.filters = text.isEmpty() ? QStringList() : text.split(u'\n');
    });
    layout->addWidget(help);
    layout->addWidget(m_filterlist);
    m_filterPanel->hide();
    return m_filterPanel;
}

QWidget* FilesPage::buildSending() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    using D = TransferTable::Direction;
    QToolButton* send = toolButton("ToolButton6", "Send a File", QStyle::SP_ArrowForward, page);
    connect(send, &QToolButton::clicked, this, &FilesPage::openSendDialog);
    QToolButton* remove = toolButton("ToolButton28", "Remove a File Transfer Task from List Below",
                                     QStyle::SP_DialogDiscardButton, page);
    connect(remove, &QToolButton::clicked, this, [this] { removeSelected(D::Sending); });
    QToolButton* dead = toolButton("ToolButton11", "Remove All Dead File Transfers",
                                   QStyle::SP_DialogResetButton, page);
    connect(dead, &QToolButton::clicked, this, [this] { removeDead(D::Sending); });
    for (QToolButton* button : {send, remove, dead})
        bar->addWidget(button);
    bar->addStretch(1);
    layout->addLayout(bar);
    m_outbound = buildView(QStringLiteral("outboundfilelist"), page);
    layout->addWidget(m_outbound, 1);
    return page;
}

// Any direction other than Sending maps to the inbound table.
QTableView* FilesPage::view(TransferTable::Direction page) const {
    return page == TransferTable::Sending ? m_outbound : m_inbound;
}

// Before attach the view has no model and so no selection model, and the result is empty;
// otherwise rows come back in the order they were picked, so picking 5 then 2 gives [5, 2], and
// the sort makes it [2, 5].
QList<int> FilesPage::selectedRows(TransferTable::Direction page) const {
    QList<int> rows;
    const QItemSelectionModel* selection = view(page)->selectionModel();
    if (!selection) return rows;
    for (const QModelIndex& index : selection->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FilesPage::removeSelected(TransferTable::Direction page) {
    const QList<int> rows = selectedRows(page);
    // An empty selection never reaches the actions, so they never get an empty row list.
    if (m_actions && !rows.isEmpty()) m_actions->removeSelected(page, rows);
}

void FilesPage::removeDead(TransferTable::Direction page) {
    if (m_actions) m_actions->removeDead(page);
}

// Reads only the Receiving table; openablePath decides which selected row can be opened, and an
// empty path opens nothing.
void FilesPage::openSelected() {
    const QList<int> rows = selectedRows(TransferTable::Receiving);
    if (!m_actions || !m_frontEnd || rows.isEmpty()) return;
    const QString path = m_actions->openablePath(rows);
    if (!path.isEmpty()) m_frontEnd->openFile(path);
}

void FilesPage::showFilters(bool shown) {
    m_filterPanel->setVisible(shown);
}

SendFilesDialog* FilesPage::openSendDialog() {
    // A dialog that closed is on its way out.
    if (!m_sendDialog || !m_sendDialog->isVisible()) {
        // The callback reads m_actions when Send is pressed, not when the dialog is built, so a
        // dialog opened before attach still sends once actions are set.
        m_sendDialog = new SendFilesDialog(
            m_settings.dcc,
            [this](const QString& nick, const QStringList& files, const QString& folder) {
                if (m_actions) m_actions->sendFiles(nick, files, folder);
            },
            this);
        m_sendDialog->setAttribute(Qt::WA_DeleteOnClose);
        // When a dialog finishes with nicks still queued, the next one is opened from the event
        // loop, after the closing dialog has finished handling its own close.
        connect(m_sendDialog, &QDialog::finished, this, [this] {
            if (!m_sendQueue.isEmpty()) QTimer::singleShot(0, this, &FilesPage::openNextSend);
        });
        // open() returns at once; raise and activateWindow then run for a new dialog and a reused
        // one alike.
        m_sendDialog->open();
    }
    m_sendDialog->raise();
    m_sendDialog->activateWindow();
    return m_sendDialog;
}

// With no dialog showing, the nick is queued and taken at once: "ann" opens a dialog filled with
// "ann". A nick given while any send dialog is visible, even one opened by the Send button, waits
// for its finished signal.
void FilesPage::sendFilesTo(const QString& nick) {
    m_sendQueue << nick;
    if (!m_sendDialog || !m_sendDialog->isVisible()) openNextSend();
}

void FilesPage::openNextSend() {
    if (m_sendQueue.isEmpty()) return;
    // takeFirst serves nicks in the order sendFilesTo received them.
    openSendDialog()->setNick(m_sendQueue.takeFirst());
}

} // namespace zephlin
