#pragma once

#include "net/capabilities.h"
#include "net/channelmodes.h"
#include "net/clientsocket.h"
#include "net/connectionwatch.h"
#include "net/connectionhooks.h"
#include "net/ctcp.h"
#include "net/inquiries.h"
#include "net/nullparts.h"
#include "net/identserver.h"
#include "net/lagisontimer.h"
#include "net/login.h"
#include "net/notifylist.h"
#include "net/outputstage.h"
#include "net/receivebuffer.h"
#include "net/serverdispatcher.h"
#include "net/userdispatcher.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

namespace zephlin {

class ChatEventSink;
class FrontEnd;
class HostResolver;
class ServerList;
class IrcMessage;
struct Settings;

// Where each received line goes once it is parsed: numerics and the
// server's own lines to the one, lines from users to the other.
class LineDispatcher {
public:
    virtual ~LineDispatcher() = default;
    virtual void dispatchServerLine(const IrcMessage& line) = 0;
    virtual void dispatchUserLine(const IrcMessage& line) = 0;
};

struct ConnectionServices {
    FrontEnd* ui = nullptr;
    ChatEventSink* events = nullptr;
    RawDataSink* raw = nullptr;
    ConnectionTeardown* teardown = nullptr;
    HostResolver* resolver = nullptr;
    Settings* settings = nullptr;
    ServerList* servers = nullptr;
    // Parts a connection may be built without; stand-ins do nothing.
    ChatAccess* chats = nullptr;
    ProtectionChecks* protection = nullptr;
    ChannelListSink* channelList = nullptr;
    DccOffers* dcc = nullptr;
    SoundPlayer* sounds = nullptr;
};

// The one connection to an IRC server: connect, login, receive, send and
// tear down.
class ServerConnection : public QObject, private LineDispatcher {
    Q_OBJECT
public:
    explicit ServerConnection(const ConnectionServices& services, QObject* parent = nullptr);
    ~ServerConnection() override;

    // The connect button: the server selected in the server tree.
    void connectbuttonconnectClick();
    // As if a server with this description, host and port list were chosen.
    void connectToServer(const QString& description, const QString& host,
                         const QString& portText);
    // A recent server: no port choice.
    void connectToRecent(const QString& description, const QString& host, ServerPort port);
    void connectbuttondisconnectClick();
    // The main window closing.
    void shutdown();

    void setStatus(const QString& text);
    // What the user typed or clicked: it goes before automatic traffic.
    void sendLine(const QString& line);
    // What the program sends on its own (radar, polls, answers, greetings):
    // it waits behind the user's lines, and the oldest is dropped when too
    // many wait.
    void sendAutomatic(const QString& line);
    // Either lane; dropped runs if the line is dropped or cancelled before
    // it went out.
    void sendLine(const QString& line, SendLane lane, OutputStage::Dropped dropped);
    // Escape in an entry: the user's lines still waiting are not sent;
    // returns how many.
    int cancelWaitingLines() { return m_output.cancelUserLines(); }
    void changeNickname(const QString& nick);
    void disconnectCleanup();

    // The receive path after the socket: append, cut into lines and handle
    // every complete one now. Tests and fuzzers feed bytes here.
    void receiveBytes(const QByteArray& bytes);
    // By value: the parsed line keeps the text without copying it.
    void handleServerLine(QString line);

    // Used by the dispatchers. The server's name, as its welcome gave it.
    const QString& serverPrefix() const { return m_serverPrefix; }
    void learnServerPrefix(const QString& prefix) { m_serverPrefix = prefix; }
    bool loginCheck(const IrcMessage& line);
    void completeLogin(const QString& target);
    void nicknameRefused(const QString& refused);
    CapNegotiation& capabilities() { return m_caps; }
    ConnectionWatch& watch() { return m_watch; }
    // When the line being handled was sent: its server-time tag, else now.
    QDateTime lineTime() const;
    FrontEnd& frontEnd() const { return *m_services.ui; }
    ChatEventSink& chatEvents() const { return *m_services.events; }
    ChatAccess& chats() const { return *m_services.chats; }
    ProtectionChecks& protection() const { return *m_services.protection; }
    ChannelListSink& channelList() const { return *m_services.channelList; }
    DccOffers& dcc() const { return *m_services.dcc; }
    SoundPlayer& sounds() const { return *m_services.sounds; }
    HostResolver& resolver() const { return *m_services.resolver; }
    Settings& settings() const { return *m_services.settings; }
    CtcpHandler& ctcp() { return m_ctcp; }
    UserMessageDispatcher& userDispatcher() { return m_userDispatcher; }
    InquiryList& inquiries() { return m_inquiries; }
    ChannelModeRules& modeRules() { return m_modeRules; }
    // Sends one CTCP answer (one or two lines, automatic lane) unless the
    // answer rate is used up.
    bool sendCtcpAnswer(const QStringList& lines);
    // Seconds since 1970 in local time, as CTCP PING carries them.
    qint64 localEpochSeconds() const;
    // The server confirmed a new nickname for the user.
    void ownNickChanged(const QString& nick);

    const QString& connectionState() const { return m_connectionState; }
    bool isConnected() const { return m_connectionState == QLatin1String("connected"); }
    bool lookupPending() const { return m_lookupPending; }
    bool isLoggedIn() const { return m_loginCompleted; }
    const QString& defaultNick() const { return m_defaultNick; }
    void setDefaultNick(const QString& nick) { m_defaultNick = nick; }
    const QString& currentServerHost() const { return m_currentServerHost; }
    int currentServerPort() const { return m_currentServerPort; }
    bool currentServerTls() const { return m_currentTls; }
    // The key of the server's accepted certificate: "host:port".
    QString certificateKey() const;
    const QString& serverDescription() const { return m_serverDescription; }
    const QString& localAddress() const { return m_localAddress; }
    const QString& pongLine() const { return m_pongLine; }

    ClientSocket& ircsocket() { return m_ircsocket; }
    IdentServer& ident() { return m_ident; }
    LagIsonTimer& lagisontimer() { return m_lagisontimer; }
    NotifyList& notifyList() { return m_notify; }
    OutputStage& outputStage() { return m_output; }

    // Tests and benchmarks put their own dispatcher in.
    void setDispatcher(LineDispatcher* dispatcher);
    // Lines from the socket are handled in batches of about this long; the
    // rest continues from a zero-time timer so the event loop keeps running.
    void setReceiveBatchMs(int ms) { m_receiveBatchMs = ms < 0 ? 0 : ms; }
    // A batch is waiting to continue.
    bool receivePending() const { return m_receiveTimer.isActive(); }

signals:
    void loginCompleted();
    void nicknamesChanged();
    // The notify list's marks or columns changed.
    void notifyChanged();
    void disconnected();

private:
    void dispatchServerLine(const IrcMessage& line) override;
    void dispatchUserLine(const IrcMessage& line) override;

    void lookupAsyncComplete(int errorCode, const QString& address);
    void ircsocketConnect();
    void ircsocketRead();
    void ircsocketDisconnect();
    void ircsocketTimeOut();
    void ircsocketConnectFailed(const QString& message);
    void certificateRefused(const QString& fingerprint, const QString& reason);
    void connectionLost(const QString& status);
    void retryConnect();
    // Leaves chats and their channels in place when the connection is to be
    // tried again.
    void tearDown(bool keepChats);
    void rejoinChannels();
    void handleBareLine(const IrcMessage& message);
    void runReceiveBatch();
    // False when the budget ran out with lines left; -1 means no budget.
    bool handleBufferedLines(int budgetMs, const QElapsedTimer* batch = nullptr);
    // ERROR: the reason from its first "(" goes to the status line.
    void handleErrorLine(const IrcMessage& message);
    void sendUserLine();
    void sendQuit();
    void openIdent();
    void allNicknamesInUse(const QString& status);
    void setButtonsIdle();
    void setButtonsBusy();

    ConnectionServices m_services;
    ClientSocket m_ircsocket;
    IdentServer m_ident;
    LagIsonTimer m_lagisontimer;
    OutputStage m_output;
    ReceiveBuffer m_receiveBuffer;
    NotifyList m_notify;
    ServerMessageDispatcher m_serverDispatcher;
    UserMessageDispatcher m_userDispatcher;
    CtcpHandler m_ctcp;
    InquiryList m_inquiries;
    ChannelModeRules m_modeRules;
    CapNegotiation m_caps;
    ConnectionWatch m_watch;
    LineDispatcher* m_dispatcher = this;
    NullChatAccess m_nullChats;
    NullProtection m_nullProtection;
    NullChannelList m_nullChannelList;
    NullDcc m_nullDcc;
    NullSounds m_nullSounds;

    QString m_connectionState;
    bool m_lookupPending = false;
    int m_lookupSerial = 0;
    bool m_shuttingDown = false;
    bool m_splitting = false;
    QString m_serverPrefix;
    QString m_pongLine;
    QString m_currentServerHost;
    int m_currentServerPort = 0;
    bool m_currentTls = false;
    // A QUIT went out: the close that follows is the user's.
    bool m_userClosing = false;
    bool m_reconnecting = false;
    // This connect is a reconnect: its failure waits and tries again.
    bool m_retryAttempt = false;
    QDateTime m_lineTime;
    QString m_serverDescription;
    QString m_defaultNick = QStringLiteral("Yournick");
    QString m_startNick;
    QString m_triedNick;
    QSet<QString> m_nicksTried;
    QString m_localAddress;
    bool m_welcomed = false;
    bool m_loginCompleted = false;
    bool m_identWarned = false;

    QTimer m_receiveTimer;
    int m_receiveBatchMs = 10;
};

} // namespace zephlin
