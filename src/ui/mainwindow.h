#pragma once

#include "core/frontend.h"

#include <functional>
#include <QMainWindow>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace zephlin {

class ChannelList;
class ChannelListPage;
class ChatMenu;
class MenuModPage;
struct CompiledMenu;
class ThemeEditorPage;
class ChatPages;
class ChatPanels;
class ChatRegistry;
class ConnectionPage;
class DccActions;
class DccChatPage;
class FilesPage;
class TPickerpanel;
class RawDataFacility;
class ServerConnection;
class ServerList;
struct Settings;

// The main window: the picker with its header rows, the pages, the status
// line and the nickname panel. It is the core's one way to the screen.
class MainWindow : public QMainWindow, public FrontEnd {
    Q_OBJECT
public:
    static const QStringList HeaderRows;
    // Rows of the status list shown when it drops down.
    static constexpr int StatusRowsShown = 20;

    MainWindow(Settings& settings, ServerList& servers, QWidget* parent = nullptr);
    void attach(ServerConnection* connection);
    void attachRawData(RawDataFacility* facility);
    // The chats: the picker draws the registry's rows and chat pages come
    // into the main area. Returns the pages for the registry.
    ChatPages* attachChats(ChatRegistry& chats, const QString& themes, const QStringList* themeuses,
                           std::function<QString()> ownNick);
    ChatPanels* chatPanels() const { return m_chatPanels; }
    TPickerpanel* picker() const { return m_picker; }
    // Runs when the window closes, before it goes.
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    ConnectionPage* connectionPage() const { return m_connectionPage; }
    // The "DCC Chat" and "Files" header pages.
    DccChatPage* dccChatPage() const { return m_dccChatPage; }
    FilesPage* filesPage() const { return m_filesPage; }
    // The "Public Chat" page: the channel list.
    ChannelListPage* channelListPage() const { return m_channelListPage; }
    void attachChannelList(ChannelList* list);
    // The "Themes" settings page; it opens the theme last edited.
    ThemeEditorPage* attachThemes(const QString& themes, QStringList& themeuses);
    // The "Menu Mod" settings page; menuMods is the folder, ending in "/".
    MenuModPage* attachMenuMods(const QString& menuMods, QString& modname, CompiledMenu& compiled,
                                ChatMenu& menu);
    // The chat offers of the DCC Chat page and the notify list's DCC button.
    void attachDcc(DccActions* dcc);
    QComboBox* statusList() const { return m_statuslist; }

    void setStatus(const QString& text) override;
    void showMessage(MessageKind kind, const QString& text) override;
    void askYesNoLater(const QString& question, std::function<void(bool)> answered) override;
    void promptTextLater(const QString& caption,
                         std::function<void(const QString&)> answered) override;
    void setConnectButtons(bool connectEnabled, bool disconnectEnabled) override;
    void showNicknamePanel(const QString& text) override;
    void appendServerMessage(const QString& text) override;
    void clearServerMessages() override;
    void setRawInputEnabled(bool enabled) override;
    void setChannelListEnabled(bool enabled) override;
    void selectPickerTop() override;
    void showBanList(const QString& caption, const QString& channel,
                     const QStringList& masks,
                     std::function<void(const QStringList&)> removed) override;
    bool openFile(const QString& path) override;
    void askDccChat(const QString& nick, std::function<void(DccChatAnswer)> answered) override;
    void askFileOffer(const FileOfferQuestion& offer,
                      std::function<void(const FileOfferAnswer&)> answered) override;
    void clearStatus() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildScroller(QWidget* parent);
    QWidget* buildChatSwitches(QWidget* parent);
    void showHeaderPage(int row);
    QWidget* buildHeaderPage(int row);

    Settings& m_settings;
    TPickerpanel* m_picker = nullptr;
    QWidget* m_pages = nullptr; // masterpanel
    QList<QWidget*> m_headerPages;
    ChatRegistry* m_chats = nullptr;
    ChatPanels* m_chatPanels = nullptr;
    ConnectionPage* m_connectionPage = nullptr;
    DccChatPage* m_dccChatPage = nullptr;
    FilesPage* m_filesPage = nullptr;
    ChannelListPage* m_channelListPage = nullptr;
    QComboBox* m_statuslist = nullptr;
    QLabel* m_panel6 = nullptr;
    std::function<void()> m_closeHandler;
    bool m_closing = false;
};

} // namespace zephlin
