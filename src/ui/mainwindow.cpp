/*
 * Builds the main window: a splitter with the picker on the left and the page area on the right,
 * and below them the chat toggles, the status list, the picker scroll arrows and the nickname
 * label. The header pages are created first. Until attachChats runs, the window itself shows them
 * and resizes them; after that the chat panels lay them out. The attach methods wire later parts
 * into pages that already exist. The FrontEnd overrides carry the core's requests to the screen,
 * and every dialog opens without blocking and reports its answer through a callback.
 */
#include "ui/mainwindow.h"

#include "chats/chatregistry.h"
#include "settings/settings.h"
#include "themes/themeuse.h"
#include "ui/banlistdialog.h"
#include "ui/chanlist/channellistpage.h"
#include "ui/chats/chatpanels.h"
#include "ui/chats/tpickerpanel.h"
#include "ui/connectionpage.h"
#include "ui/dcc/dccchatpage.h"
#include "ui/dcc/filespage.h"
#include "ui/dcc/offerdialogs.h"
#include "ui/menumods/menumodpage.h"
#include "ui/notifypage.h"
#include "ui/themes/themeeditorpage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zephlin {

// Captions of the header rows; their index is the row number used by the header page list and by
// the panel names below.
const QStringList MainWindow::HeaderRows = {
    QStringLiteral("Settings"), QStringLiteral("Public Chat"), QStringLiteral("Private Chat"),
    QStringLiteral("DCC Chat"), QStringLiteral("Files")};

namespace {
// Parallel to HeaderRows: each row's panel object name. buildHeaderPage compares against these
// names to pick the page class.
const QStringList HeaderPanelNames = {QStringLiteral("settingspanel"),
                                      QStringLiteral("channelpanel"),
                                      QStringLiteral("privatechatpanel"),
                                      QStringLiteral("dccchatpanel"), QStringLiteral("filepanel")};

// A centered caption for a header row that has no page of its own; it is created without a parent
// and the caller reparents it.
QWidget* placeholderPage(const QString& name, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(caption, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}
} // namespace

MainWindow::MainWindow(Settings& settings, ServerList& servers, QWidget* parent)
    : QMainWindow(parent), m_settings(settings) {
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("ZephlinIRC v2.02"));
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* splitter = new QSplitter(central);
    m_picker = new TPickerpanel(splitter);
    m_picker->setMinimumWidth(120);
    m_pages = new QWidget(splitter);
    m_pages->setObjectName(QStringLiteral("masterpanel"));
    // The filter lets eventFilter keep header pages at full size while the window still shows them
    // without chat panels.
    m_pages->installEventFilter(this);
    m_connectionPage = new ConnectionPage(settings, servers, m_pages);
    // Row 0 is always the connection page, so the loop starts at 1 and m_headerPages keeps the
    // same indexes as HeaderRows.
    m_headerPages << m_connectionPage;
    for (int row = 1; row < HeaderRows.size(); ++row) {
        QWidget* page = buildHeaderPage(row);
        // buildHeaderPage returns parentless widgets; they are reparented here and hidden until
        // showHeaderPage picks one.
        page->setParent(m_pages);
        page->hide();
        m_headerPages << page;
    }
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);

    auto* statusRow = new QHBoxLayout;
    m_statuslist = new QComboBox(central);
    m_statuslist->setObjectName(QStringLiteral("statuslist"));
    m_statuslist->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_statuslist->setMaxVisibleItems(StatusRowsShown);
    // Styles that drop the list over the box ignore the row count otherwise.
    m_statuslist->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_panel6 = new QLabel(central);
    m_panel6->setObjectName(QStringLiteral("Panel6"));
    statusRow->addWidget(buildChatSwitches(central));
    statusRow->addWidget(m_statuslist, 1);
    statusRow->addWidget(buildScroller(central));
    statusRow->addWidget(m_panel6);
    outer->addLayout(statusRow);
    setCentralWidget(central);
    // Shows the connection page at once; its geometry is reset again on each resize of the page
    // area.
    showHeaderPage(0);
    resize(900, 600);
}

// Besides returning the page, it stores the DCC chat, files and channel list pages in their
// members, so those members are set only after the constructor's loop.
QWidget* MainWindow::buildHeaderPage(int row) {
    if (HeaderPanelNames[row] == QLatin1String("dccchatpanel"))
        return m_dccChatPage = new DccChatPage(m_settings);
    if (HeaderPanelNames[row] == QLatin1String("filepanel"))
        return m_filesPage = new FilesPage(m_settings);
    if (HeaderPanelNames[row] == QLatin1String("channelpanel"))
        return m_channelListPage = new ChannelListPage;
    return placeholderPage(HeaderPanelNames[row], HeaderRows[row]);
}

void MainWindow::attachDcc(DccActions* dcc) {
    m_dccChatPage->attach(dcc);
    m_connectionPage->notifyPage()->attachDcc(dcc);
}

// The theme editor becomes a tab of the connection page; opening a theme stores its name,
// lower-cased, as the recent theme in the display settings.
ThemeEditorPage* MainWindow::attachThemes(const QString& themes, QStringList& themeuses) {
    auto* page = new ThemeEditorPage(themes, themeuses, *this);
    m_connectionPage->tabs()->addTab(page, QStringLiteral("Themes"));
    connect(page, &ThemeEditorPage::themeOpened, this,
            [this](const QString& name) { m_settings.display.recent = name.toLower(); });
    const QString recent = m_settings.display.recent;
    // The name is kept in lower case; the file keeps its own case.
    const QString found = isplainfilename(recent) ? findtheme(themes, recent) : QString();
    // An empty result, from a name that is not a plain file name or from a theme that is not
    // found, leaves the editor on no theme.
    if (!found.isEmpty()) page->edittheme(found);
    return page;
}

MenuModPage* MainWindow::attachMenuMods(const QString& menuMods, QString& modname,
                                        CompiledMenu& compiled, ChatMenu& menu) {
    auto* page = new MenuModPage(menuMods, modname, compiled, menu, *this);
    m_connectionPage->tabs()->addTab(page, QStringLiteral("Menu Mod"));
    return page;
}

void MainWindow::attachChannelList(ChannelList* list) {
    m_channelListPage->attach(list);
}

void MainWindow::attach(ServerConnection* connection) {
    m_connectionPage->attach(connection, this);
}

void MainWindow::attachRawData(RawDataFacility* facility) {
    m_connectionPage->attachRawData(facility);
}

ChatPages* MainWindow::attachChats(ChatRegistry& chats, const QString& themes,
                                   const QStringList* themeuses, std::function<QString()> ownNick) {
    ChatPanelsSetup setup;
    setup.masterpanel = m_pages;
    setup.picker = m_picker;
    for (int row = 0; row < m_headerPages.size(); ++row)
        setup.headerPages.insert(chats.row(row) ? chats.row(row)->kind : -1, m_headerPages[row]);
    setup.themes = themes;
    setup.themeuses = themeuses;
    setup.ownNick = std::move(ownNick);
    // From here on m_chatPanels is set, so eventFilter stops laying out the header pages and
    // selectPickerTop goes through the registry.
    m_chats = &chats;
    m_chatPanels = new ChatPanels(chats, setup, this);
    chats.setPages(m_chatPanels);
    chats.select(chats.pickertop());
    return m_chatPanels;
}

// The status bar's spin button that scrolls the picker.
QWidget* MainWindow::buildScroller(QWidget* parent) {
    auto* scroller = new QWidget(parent);
    scroller->setObjectName(QStringLiteral("scroller"));
    auto* layout = new QHBoxLayout(scroller);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        Qt::ArrowType arrow;
        void (TPickerpanel::*scroll)();
    } buttons[] = {{Qt::UpArrow, &TPickerpanel::scrollUp},
                   {Qt::DownArrow, &TPickerpanel::scrollDown}};
    for (const auto& button : buttons) {
        auto* arrow = new QToolButton(scroller);
        arrow->setArrowType(button.arrow);
        arrow->setAutoRaise(true);
        // Each arrow calls its member function on the picker directly, so the picker scrolls
        // without passing through the window.
        connect(arrow, &QToolButton::clicked, m_picker, button.scroll);
        layout->addWidget(arrow);
    }
    return scroller;
}

// The tool bar toggles for chats. They only edit the settings, which the
// registry reads when it opens a chat (time stamps: as it writes each line).
QWidget* MainWindow::buildChatSwitches(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("chatswitches"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
        bool ChatSwitches::*flag;
    } switches[] = {
        {"ToolButton4", "Hide All Channel Joins/Parts/Quits", QStyle::SP_DialogNoButton,
         &ChatSwitches::ignoretraffic},
        {"ToolButton7", "Auto-Log all Chats", QStyle::SP_DialogSaveButton, &ChatSwitches::autolog},
        {"timestampsbutton", "Time Stamps before Chat Lines", QStyle::SP_FileDialogDetailedView,
         &ChatSwitches::timestamps},
    };
    for (const auto& entry : switches) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(entry.name));
        button->setToolTip(QLatin1String(entry.hint));
        button->setAccessibleName(QLatin1String(entry.hint));
        button->setIcon(style()->standardIcon(entry.icon));
        button->setAutoRaise(true);
        button->setCheckable(true);
        // Each button starts from the current value of its flag in m_settings.chats and writes it
        // back on every toggle; the lambda holds the member pointer.
        button->setChecked(m_settings.chats.*entry.flag);
        connect(button, &QToolButton::toggled, this,
                [this, flag = entry.flag](bool down) { m_settings.chats.*flag = down; });
        layout->addWidget(button);
    }
    return bar;
}

// Without chats the header pages stand alone; with them the chat pages lay them out.
void MainWindow::showHeaderPage(int row) {
    for (int i = 0; i < m_headerPages.size(); ++i) {
        m_headerPages[i]->setGeometry(m_pages->rect());
        // Every page gets the full page area and all but the chosen row are hidden; a row outside
        // the list hides them all.
        m_headerPages[i]->setVisible(i == row);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The resize is handled only before chat panels exist; the event is still passed on in every
    // case.
    if (watched == m_pages && event->type() == QEvent::Resize && !m_chatPanels)
        for (QWidget* page : m_headerPages)
            page->setGeometry(m_pages->rect());
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setStatus(const QString& text) {
    // Each status line is appended rather than replacing the last one; selecting the newest makes
    // the box show it. clearStatus empties the list.
    m_statuslist->addItem(text);
    m_statuslist->setCurrentIndex(m_statuslist->count() - 1);
}

void MainWindow::showMessage(MessageKind kind, const QString& text) {
    // open(), not exec(): the caller may hold a chat that a KICK would free.
    auto* box = new QMessageBox(kind == MessageKind::Warning ? QMessageBox::Warning
                                                             : QMessageBox::Information,
                                windowTitle(), text, QMessageBox::Ok, this);
    // The box frees itself when closed, so the window keeps no pointer to it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MainWindow::askYesNoLater(const QString& question, std::function<void(bool)> answered) {
    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(), question,
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [box, answered = std::move(answered)] {
        // Only a click on Yes counts as yes; No or any other way of closing gives false.
        answered(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    box->open();
}

void MainWindow::promptTextLater(const QString& caption,
                                 std::function<void(const QString&)> answered) {
    auto* dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption);
    dialog->setLabelText(caption);
    // Without a close button the dialog ends through OK or Cancel; finished fires for both, so
    // answered runs once with the trimmed text.
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    connect(dialog, &QDialog::finished, this, [dialog, answered = std::move(answered)] {
        answered(dialog->textValue().trimmed());
    });
    dialog->open();
}

void MainWindow::setConnectButtons(bool connectEnabled, bool disconnectEnabled) {
    m_connectionPage->setConnectButtons(connectEnabled, disconnectEnabled);
}

void MainWindow::showNicknamePanel(const QString& text) {
    m_panel6->setText(text);
}

void MainWindow::appendServerMessage(const QString& text) {
    m_connectionPage->appendServerMessage(text);
}

void MainWindow::clearServerMessages() {
    m_connectionPage->clearServerMessages();
}

void MainWindow::setRawInputEnabled(bool enabled) {
    m_connectionPage->setRawInputEnabled(enabled);
}

void MainWindow::setChannelListEnabled(bool enabled) {
    m_channelListPage->setConnected(enabled);
}

void MainWindow::selectPickerTop() {
    if (m_chats)
        m_chats->select(m_chats->pickertop());
    else
        showHeaderPage(0);
}

// open(), not exec(): lines keep being dispatched while the question stands.
void MainWindow::askDccChat(const QString& nick, std::function<void(DccChatAnswer)> answered) {
    auto* dialog = new DccChatRequestDialog(nick, std::move(answered), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::askFileOffer(const FileOfferQuestion& offer,
                              std::function<void(const FileOfferAnswer&)> answered) {
    auto* dialog = new FileOfferDialog(offer, std::move(answered), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

bool MainWindow::openFile(const QString& path) {
    // A missing path returns false without calling the desktop services.
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MainWindow::clearStatus() {
    m_statuslist->clear();
}

void MainWindow::showBanList(const QString& caption, const QString& channel,
                             const QStringList& masks,
                             std::function<void(const QStringList&)> removed) {
    auto* dialog = new BanListDialog(caption, channel, masks, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, removed = std::move(removed)](int result) {
        // Only an accepted dialog reports its marked masks; any other ending reports an empty
        // list.
        removed(result == QDialog::Accepted ? dialog->markedMasks() : QStringList());
    });
    dialog->open();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // m_closing runs the close handler at most once, even if close events repeat; the event is
    // accepted every time.
    if (!m_closing) {
        m_closing = true;
        if (m_closeHandler) m_closeHandler();
    }
    event->accept();
}

} // namespace zephlin
