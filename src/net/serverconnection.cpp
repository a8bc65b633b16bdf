/*
 * Drives one IRC server connection from host lookup to teardown. connectToRecent resolves the
 * host, lookupAsyncComplete opens the socket, and ircsocketConnect sends NICK and USER. loginCheck
 * and completeLogin then handle the welcome, start notify polling and rejoin channels. Incoming
 * bytes pass through the receive buffer in time-bounded batches to handleServerLine, which parses
 * each line and routes it to server dispatch, user dispatch or the handlers for lines without a
 * prefix. Every outgoing line goes through splitOutgoingLine and the output stage. A lost
 * connection that had logged in, or a lost reconnect, tears down but keeps its chats and schedules
 * a retry; any other end clears everything.
 */
#include "net/serverconnection.h"

#include "chats/pickeritem.h"
#include "chats/userlist.h"
#include "core/chatevents.h"
#include "core/frontend.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/chataccess.h"
#include "net/hostresolver.h"
#include "net/login.h"
#include "net/outgoing.h"
#include "net/ircmessage.h"
#include "settings/serverlist.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QPointer>

namespace zephlin {

namespace {
const QString Connected = QStringLiteral("connected");
const QString Disconnected = QStringLiteral("disconnected");
constexpr int ServerTimeOutSeconds = 60;
constexpr qsizetype MaxHostLength = 255;
constexpr qint64 ReadBufferBytes = 256 * 1024;
} // namespace

ServerConnection::ServerConnection(const ConnectionServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_ircsocket(this), m_ident(this),
      m_lagisontimer(this), m_notify(*this), m_serverDispatcher(*this), m_userDispatcher(*this), m_ctcp(*this),
      m_inquiries(*this), m_caps(*this) {
    // Each null service pointer is replaced by the matching member null object, so later calls
    // through m_services.chats and the others need no check.
    if (!m_services.chats)
        m_services.chats = &m_nullChats;
    if (!m_services.protection)
        m_services.protection = &m_nullProtection;
    if (!m_services.channelList)
        m_services.channelList = &m_nullChannelList;
    if (!m_services.dcc)
        m_services.dcc = &m_nullDcc;
    if (!m_services.sounds)
        m_services.sounds = &m_nullSounds;
    m_ircsocket.setTimeOut(ServerTimeOutSeconds);
    // A flood waits in the kernel and at the server, not in our memory.
    m_ircsocket.setReadBufferSize(ReadBufferBytes);
    connect(&m_ircsocket, &ClientSocket::connected, this, &ServerConnection::ircsocketConnect);
    connect(&m_ircsocket, &ClientSocket::readyRead, this, &ServerConnection::ircsocketRead);
    connect(&m_ircsocket, &ClientSocket::disconnected, this,
            &ServerConnection::ircsocketDisconnect);
    connect(&m_ircsocket, &ClientSocket::timedOut, this, &ServerConnection::ircsocketTimeOut);
    connect(&m_ircsocket, &ClientSocket::connectFailed, this,
            &ServerConnection::ircsocketConnectFailed);
    connect(&m_ircsocket, &ClientSocket::certificateRefused, this,
            &ServerConnection::certificateRefused);
    // A certificate is trusted only when its fingerprint equals the one stored earlier for this
    // host:port key.
    m_ircsocket.setCertificateTrust([this](const QString& fingerprint) {
        return m_services.settings->certificates.value(certificateKey()) == fingerprint;
    });
    // The watch reads the same clock as the lag timer, so ping, silence and retry timing follow
    // that timer's time source.
    m_watch.setClock([this] { return m_lagisontimer.now(); });
    connect(&m_watch, &ConnectionWatch::pingDue, this,
            [this] { sendLine(QStringLiteral("PING :ZephlinIRC")); });
    connect(&m_watch, &ConnectionWatch::silent, this, [this] {
        connectionLost(QStringLiteral("No answer from the server: the connection is lost."));
    });
    connect(&m_watch, &ConnectionWatch::retryDue, this, &ServerConnection::retryConnect);

    // Each piece leaving the output stage goes to the socket. It is also echoed to the raw view
    // without its trailing CR LF (size - 2), tagged as the user's.
    m_output.setWriter([this](const QByteArray& wire) {
        m_ircsocket.write(wire);
        m_services.raw->rawLine(decodeWireLine(wire.constData(), wire.size() - 2), RawTag::User);
    });
    connect(&m_lagisontimer, &LagIsonTimer::pollDue, this, [this] {
        m_notify.poll();
        m_inquiries.expireInquiries();
    });

    m_ident.setUserId([this] { return m_services.settings->user.identd.trimmed(); });
    connect(&m_ident, &IdentServer::requestReceived, this,
            [this](const QString& request) { m_services.raw->rawLine(request, RawTag::Server); });
    connect(&m_ident, &IdentServer::replySent, this,
            [this](const QString& reply) { m_services.raw->rawLine(reply, RawTag::User); });

    // With an interval of 0, a batch cut short by its time budget resumes on the next event-loop
    // turn, so other events run between batches.
    m_receiveTimer.setSingleShot(true);
    m_receiveTimer.setInterval(0);
    connect(&m_receiveTimer, &QTimer::timeout, this, &ServerConnection::runReceiveBatch);
}

ServerConnection::~ServerConnection() = default;

void ServerConnection::setDispatcher(LineDispatcher* dispatcher) {
    m_dispatcher = dispatcher ? dispatcher : this;
}

void ServerConnection::setStatus(const QString& text) { m_services.ui->setStatus(text); }

void ServerConnection::setButtonsIdle() { m_services.ui->setConnectButtons(true, false); }

void ServerConnection::setButtonsBusy() { m_services.ui->setConnectButtons(false, true); }

// --- connecting -----------------------------------------------------------

void ServerConnection::connectbuttonconnectClick() {
    const ServerNode* node = m_services.servers ? m_services.servers->selected() : nullptr;
    if (!node || !node->isServer())
        return;
    const QString parentText = node->parent ? node->parent->text : QString();
    // The description is the server's text, " - ", then the parent's text, which is empty for a
    // node with no parent.
    connectToServer(node->text + QStringLiteral(" - ") + parentText, ServerList::hostOf(node),
                    ServerList::portOf(node));
}

void ServerConnection::connectToServer(const QString& description, const QString& host,
                                       const QString& portText) {
    // choosePort also gets the current host, port and TLS flag. An empty result means the port
    // text was not accepted, and no connect follows.
    const std::optional<ServerPort> port =
        choosePort(host, portText, m_currentServerHost, m_currentServerPort, m_currentTls);
    if (!port) {
        m_services.ui->showMessage(MessageKind::Warning,
                                   QStringLiteral("You have specified an invalid Port: ") +
                                       portText);
        return;
    }
    connectToRecent(description, host, *port);
}

void ServerConnection::connectToRecent(const QString& description, const QString& host,
                                       ServerPort port) {
    // A connect of the user's own ends any wait for a reconnect.
    m_retryAttempt = std::exchange(m_reconnecting, false);
    if (!m_retryAttempt)
        m_watch.cancelRetry();
    m_currentServerHost = host;
    m_currentServerPort = port.number;
    m_currentTls = port.tls;
    m_serverDescription = description;
    setStatus(QString());
    setStatus(QStringLiteral("Looking up ") + m_serverDescription + QStringLiteral("..."));
    setButtonsBusy();
    m_lookupPending = true;
    // Each lookup gets a new serial, and a callback carrying an older serial is ignored, so only
    // the newest connect goes on.
    const int serial = ++m_lookupSerial;
    m_services.resolver->lookup(host.left(MaxHostLength), this,
                                [this, serial](const HostLookupResult& result) {
                                    // A look-up that a later connect replaced is stale.
                                    if (serial == m_lookupSerial)
                                        lookupAsyncComplete(result.errorCode, result.address);
                                });
}

void ServerConnection::lookupAsyncComplete(int errorCode, const QString& address) {
    // Disconnect and teardown clear m_lookupPending, so a result that arrives after the user gave
    // up is ignored.
    if (!m_lookupPending)
        return;
    m_lookupPending = false;
    if (errorCode != 0) {
        setStatus(QStringLiteral("Can't find ") + m_currentServerHost +
                  QStringLiteral(". Check Server Info and try again."));
        setButtonsIdle();
        // During a reconnect, a failed lookup goes through connectionLost, which schedules another
        // try instead of stopping.
        if (m_retryAttempt)
            connectionLost(QString());
        return;
    }
    m_services.raw->clearRawView();
    setButtonsBusy();
    const QString port = QString::number(m_currentServerPort);
    setStatus(QStringLiteral("Attempting to Connect to ") + m_currentServerHost +
              QStringLiteral(" on Port ") + port);
    const QString error = m_ircsocket.connectTo(address, port, m_currentTls, m_currentServerHost);
    if (!error.isEmpty())
        ircsocketConnectFailed(error);
}

void ServerConnection::ircsocketConnectFailed(const QString& message) {
    setStatus(message);
    // The raw message is shown first. When it contains "10049", it is replaced by a text about the
    // host.
    if (message.contains(QLatin1String("10049")))
        setStatus(QStringLiteral("Can't Connect: ") + m_currentServerHost +
                  QStringLiteral(" is not available (check spelling of HOST)."));
    setButtonsIdle();
    if (m_retryAttempt)
        connectionLost(QString());
}

QString ServerConnection::certificateKey() const {
    // The port is taken modulo LoggedInPortMark, so the key stays the same after completeLogin
    // adds that mark to the port.
    return m_currentServerHost + u':' + QString::number(m_currentServerPort % LoggedInPortMark);
}

void ServerConnection::certificateRefused(const QString& fingerprint, const QString& reason) {
    setButtonsIdle();
    const QString key = certificateKey();
    const QString accepted = m_services.settings->certificates.value(key);
    if (!accepted.isEmpty()) {
        // Once accepted, a certificate may not be swapped behind the user's back.
        setStatus(QStringLiteral("The certificate of ") + key +
                  QStringLiteral(" is not the one you accepted. Connection refused."));
        return;
    }
    setStatus(QStringLiteral("The certificate of ") + key + QStringLiteral(" is not trusted."));
    const QString description = m_serverDescription;
    const QString host = m_currentServerHost;
    const ServerPort port{m_currentServerPort % LoggedInPortMark, m_currentTls};
    // The answer comes later. The QPointer makes the callback do nothing if this connection is
    // gone by then. The captured copies keep the server the question was about, even if another
    // connect changed the members meanwhile.
    QPointer<ServerConnection> self(this);
    m_services.ui->askYesNoLater(
        QStringLiteral("The certificate of %1 is not trusted (%2).\n\nSHA-256 fingerprint:\n%3"
                       "\n\nAccept this certificate and connect?")
            .arg(key, reason, fingerprint),
        [self, key, fingerprint, description, host, port](bool yes) {
            if (!self || !yes)
                return;
            self->m_services.settings->certificates.insert(key, fingerprint);
            self->connectToRecent(description, host, port);
        });
}

void ServerConnection::ircsocketConnect() {
    setButtonsBusy();
    m_connectionState = Connected;
    setStatus(QStringLiteral("Connected - Logging In..."));
    m_services.ui->setRawInputEnabled(true);
    m_receiveBuffer.clear();
    m_receiveTimer.stop();
    m_serverPrefix.clear();
    m_welcomed = false;
    m_loginCompleted = false;
    // Login starts again from the default nickname. m_nicksTried collects every nickname offered,
    // so the 433/432 walk can tell when it has come round.
    m_startNick = m_defaultNick;
    m_triedNick = m_defaultNick;
    m_nicksTried = {m_defaultNick};
    const SendQueueSettings& rate = m_services.settings->sendQueue;
    // The queue is cleared before the new rate and limit apply. Nothing from an earlier connection
    // goes out, and the burst is full for NICK and USER.
    m_output.clearQueue();
    m_output.setRate(rate.sendburst, rate.sendinterval);
    m_output.setAutomaticLimit(rate.autoqueue);
    m_userClosing = false;
    m_watch.watch();
    m_caps.start();
    sendLine(QStringLiteral("NICK ") + m_defaultNick);
    sendUserLine();
    m_localAddress = m_ircsocket.localAddress();
    openIdent();
}

void ServerConnection::sendUserLine() {
    const UserSettings& user = m_services.settings->user;
    // Servers refuse a USER line with an empty user or real name.
    QString userName = user.email.trimmed();
    userName.remove(u' ');
    if (userName.isEmpty())
        userName = m_defaultNick;
    QString realName = user.name.trimmed();
    if (realName.isEmpty())
        realName = m_defaultNick;
    sendLine(QStringLiteral("USER ") + userName + QStringLiteral(" empty empty :") + realName);
}

void ServerConnection::openIdent() {
    // The warning is shown once per connection object, because nothing in this file resets
    // m_identWarned.
    if (m_ident.open() || m_identWarned)
        return;
    m_identWarned = true;
    setStatus(QStringLiteral("Ident server not started: port %1 is not available.")
                  .arg(m_ident.port()));
}

void ServerConnection::ircsocketDisconnect() {
    // While shutting down, the socket's disconnect is ignored, so neither a reconnect nor a
    // teardown follows.
    if (!m_shuttingDown)
        connectionLost(QString());
}

void ServerConnection::connectionLost(const QString& status) {
    // Only a connection that got somewhere is worth trying again.
    if (m_userClosing || (!m_loginCompleted && !m_retryAttempt)) {
        if (!status.isEmpty())
            setStatus(status);
        disconnectCleanup();
        return;
    }
    tearDown(true);
    if (!status.isEmpty())
        setStatus(status);
    m_watch.scheduleRetry();
    // Disconnect stays available: it ends the wait.
    setButtonsBusy();
    setStatus(QStringLiteral("Connection lost. Reconnecting in %1 seconds...")
                  .arg(m_watch.retryDelaySeconds()));
}

void ServerConnection::retryConnect() {
    m_reconnecting = true;
    // The port may still carry the mark completeLogin added, so the mark is taken off again here.
    connectToRecent(m_serverDescription, m_currentServerHost,
                    ServerPort{m_currentServerPort % LoggedInPortMark, m_currentTls});
}

void ServerConnection::ircsocketTimeOut() {
    setStatus(QStringLiteral("Connection Timeout - Can't find Server"));
    // A reconnect that times out waits for the next try, keeping its chats.
    if (m_retryAttempt)
        connectionLost(QString());
    else
        disconnectCleanup();
}

// --- receiving ------------------------------------------------------------

void ServerConnection::ircsocketRead() {
    // Bytes that arrive while not connected are read and thrown away unhandled.
    if (!isConnected()) {
        m_ircsocket.readAll();
        return;
    }
    m_watch.heard();
    // A batch already waiting on its timer reads the socket itself.
    if (!m_receiveTimer.isActive())
        runReceiveBatch();
}

void ServerConnection::receiveBytes(const QByteArray& bytes) {
    m_watch.heard();
    m_receiveBuffer.append(bytes);
    // A call made during line handling only appends; the loop already splitting picks up the new
    // lines.
    if (m_splitting)
        return;
    m_splitting = true;
    // A budget of -1 means no time limit: every complete buffered line is handled now.
    handleBufferedLines(-1);
    m_splitting = false;
}

void ServerConnection::runReceiveBatch() {
    if (m_splitting)
        return;
    m_splitting = true;
    QElapsedTimer batch;
    batch.start();
    bool drained = false;
    while (isConnected()) {
        // false means the batch's time budget ran out. The remaining lines stay buffered, and the
        // timer below resumes them.
        if (!handleBufferedLines(m_receiveBatchMs, &batch))
            break;
        // Qt will not say readyRead again for bytes that came while we worked.
        const QByteArray more = m_ircsocket.readAll();
        if (more.isEmpty()) {
            drained = true;
            break;
        }
        m_receiveBuffer.append(more);
    }
    m_splitting = false;
    // The timer is restarted only when the socket might still hold bytes. When a read came back
    // empty, the next readyRead starts the following batch.
    if (!drained && isConnected())
        m_receiveTimer.start();
}

bool ServerConnection::handleBufferedLines(int budgetMs, const QElapsedTimer* batch) {
    constexpr int LinesPerClockCheck = 32;
    int sinceCheck = 0;
    QByteArrayView view;
    while (m_receiveBuffer.takeLine(view)) {
        // Empty lines, such as a bare CR LF, are skipped.
        if (!view.isEmpty())
            handleServerLine(decodeWireLine(view.data(), view.size()));
        // The clock is read only every 32 lines, to keep its cost small next to the work on each
        // line.
        if (budgetMs >= 0 && ++sinceCheck == LinesPerClockCheck) {
            sinceCheck = 0;
            if (batch->elapsed() >= budgetMs)
                return false;
        }
    }
    return true;
}

void ServerConnection::handleServerLine(QString line) {
    m_services.raw->rawLine(line, RawTag::Server);
    const IrcMessage message = IrcMessage::parse(std::move(line));
    if (!message.isValid())
        return;
    const std::optional<QString> time = message.tag(u"time");
    // The server-time tag, when present, sets the time of this line. It is cleared after dispatch,
    // so lineTime falls back to the clock.
    m_lineTime = time ? QDateTime::fromString(*time, Qt::ISODateWithMs) : QDateTime();
    if (message.hasPrefix()) {
        // Numerics are the server's whatever name they carry; before the
        // welcome names the server, any name without "!" counts as its.
        const bool fromServer =
            message.numeric() >= 0 ||
            (!message.isUserPrefix() &&
             (m_serverPrefix.isEmpty() || message.prefix() == m_serverPrefix));
        if (fromServer)
            m_dispatcher->dispatchServerLine(message);
        else
            m_dispatcher->dispatchUserLine(message);
    } else {
        handleBareLine(message);
    }
    m_lineTime = QDateTime();
}

QDateTime ServerConnection::lineTime() const {
    // Without a server time, the lag timer's clock, read as milliseconds since the epoch, gives
    // the time.
    return m_lineTime.isValid() ? m_lineTime.toLocalTime()
                                : QDateTime::fromMSecsSinceEpoch(m_lagisontimer.now());
}

void ServerConnection::handleBareLine(const IrcMessage& message) {
    using Handler = void (*)(ServerConnection&, const IrcMessage&);
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("PING"),
         [](ServerConnection& c, const IrcMessage& m) {
             if (m.paramCount() == 0)
                 return;
             // The token goes back as it came, its ":" included.
             c.m_pongLine = QStringLiteral("PONG ") + m.paramsAsReceived(0).toString();
             c.sendLine(c.m_pongLine);
         }},
        {QStringLiteral("ERROR"), [](ServerConnection& c, const IrcMessage& m) { c.handleErrorLine(m); }},
        {QStringLiteral("AUTHENTICATE"),
         [](ServerConnection& c, const IrcMessage& m) { c.m_caps.handleAuthenticate(m); }},
        {QStringLiteral("CAP"), [](ServerConnection& c, const IrcMessage& m) { c.m_caps.handleCap(m); }},
    };
    // Commands that are not in the table are dropped silently.
    if (const Handler handler = handlers.value(message.command().toString(), nullptr))
        handler(*this, message);
}

void ServerConnection::handleErrorLine(const IrcMessage& message) {
    QString text = message.paramText(0);
    const qsizetype paren = text.indexOf(u'(');
    // Only the text from the first "(" on is kept, so "Closing Link: host (Ping timeout)" becomes
    // "(Ping timeout)".
    if (paren >= 0)
        text = text.mid(paren);
    connectionLost(text);
}

void ServerConnection::dispatchServerLine(const IrcMessage& line) {
    m_serverDispatcher.dispatchServerLine(line);
}

void ServerConnection::dispatchUserLine(const IrcMessage& line) {
    m_userDispatcher.dispatchUserLine(line);
}

bool ServerConnection::sendCtcpAnswer(const QStringList& lines) {
    // Beyond four answers in any ten seconds, all lines of an answer are refused together.
    // Admitted lines go in the automatic lane.
    if (!isConnected() || !m_output.admitCtcpAnswer(m_lagisontimer.now()))
        return false;
    for (const QString& line : lines)
        sendAutomatic(line);
    return true;
}

qint64 ServerConnection::localEpochSeconds() const {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_lagisontimer.now());
    // The local UTC offset is added, giving the local wall-clock time counted as seconds since the
    // epoch.
    return now.toSecsSinceEpoch() + now.offsetFromUtc();
}

void ServerConnection::ownNickChanged(const QString& nick) {
    m_defaultNick = nick;
    QStringList& nicks = m_services.settings->user.nicks;
    if (!nicks.contains(nick)) {
        nicks.append(nick);
        sortNicknames(nicks);
    }
    m_services.ui->showNicknamePanel(QStringLiteral("Your Nickname is: ") + nick);
    emit nicknamesChanged();
}

// --- login ----------------------------------------------------------------

bool ServerConnection::loginCheck(const IrcMessage& line) {
    // Runs until the welcome names the registered nickname and the server;
    // notices before it go on to normal dispatch.
    if (m_welcomed)
        return false;
    const int numeric = line.numeric();
    if (numeric == 433 || numeric == 432) {
        const QString next = nextNickname(m_services.settings->user.nicks, m_triedNick);
        // The walk through the nickname list ends when it would offer a nickname already tried,
        // meaning it has wrapped round.
        if (m_nicksTried.contains(next)) {
            allNicknamesInUse(QStringLiteral(
                "All your Nicknames are in use by other users.  Please create a new Nickname."));
            return true;
        }
        setStatus(m_triedNick + QStringLiteral(" is already in use, trying ") + next +
                  QStringLiteral(" instead..."));
        sendLine(QStringLiteral("NICK ") + next);
        m_triedNick = next;
        m_nicksTried.insert(next);
        return true;
    }
    const QString target = line.paramText(0);
    // Only numeric 1 with a non-empty target ends the login check. The target is the nickname the
    // server registered.
    if (numeric != 1 || target.isEmpty())
        return false;
    m_welcomed = true;
    m_caps.welcomed();
    m_serverPrefix = line.prefix().toString();
    m_defaultNick = target;
    setStatus(QStringLiteral("You are now ") + target + QStringLiteral("."));
    m_services.ui->showNicknamePanel(QStringLiteral("Your Nickname is: ") + target);
    return true;
}

void ServerConnection::nicknameRefused(const QString& refused) {
    // Once the lag timer runs, that is after login, a refused nickname is only reported, and the
    // current nickname is kept.
    if (m_lagisontimer.isActive()) {
        setStatus(QStringLiteral("ERROR: ") + refused + QStringLiteral(" is already in use."));
        return;
    }
    const QString next = nextNickname(m_services.settings->user.nicks, refused);
    // Stopping at any nickname already offered also ends the walk when the
    // login started with a nickname that is not in the list.
    if (m_nicksTried.contains(next)) {
        allNicknamesInUse(QStringLiteral("ERROR: All your Nicknames are in use by other users.  "
                                         "Please create a new Nickname."));
        return;
    }
    setStatus(refused + QStringLiteral(" is already in use, trying ") + next +
              QStringLiteral(" instead..."));
    sendLine(QStringLiteral("NICK ") + next);
    m_defaultNick = next;
    m_nicksTried.insert(next);
}

void ServerConnection::allNicknamesInUse(const QString& status) {
    setStatus(status);
    disconnectCleanup();
}

void ServerConnection::completeLogin(const QString& target) {
    if (m_loginCompleted)
        return;
    m_loginCompleted = true;
    m_services.events->fireChatEvent(nullptr, QStringLiteral("You Connecting to Server"));
    m_services.ui->setChannelListEnabled(true);
    m_connectionState = Connected;
    // When the welcome named a nickname other than the default, a NICK asks for the default. A
    // target of "auth" in any case is left as it is.
    if (target != m_defaultNick && !asciiEqualsIgnoreCase(target, QStringLiteral("auth")))
        sendLine(QStringLiteral("NICK ") + m_defaultNick);
    setStatus(QStringLiteral("Ready."));
    m_retryAttempt = false;
    m_watch.loggedIn();
    // Only a port without the mark is recorded, which means only the first login of a connection.
    // The mark is added a few lines below.
    if (m_currentServerPort < LoggedInPortMark)
        m_services.settings->recent.add(m_serverDescription, m_currentServerHost,
                                        ServerPort{m_currentServerPort, m_currentTls}.text());
    // The first poll goes out right at login; the timer takes over afterwards.
    m_lagisontimer.resetTicks();
    m_notify.poll();
    m_lagisontimer.start();
    if (m_currentServerPort < LoggedInPortMark)
        m_currentServerPort += LoggedInPortMark;
    const MessageSettings& messages = m_services.settings->messages;
    sendLine(QStringLiteral("MODE ") + m_defaultNick +
             (messages.invisible ? QStringLiteral(" +i") : QStringLiteral(" -i")));
    if (messages.awayEnabled)
        sendLine(QStringLiteral("AWAY :") + convertescapes(messages.away));
    else
        sendLine(QStringLiteral("AWAY"));
    rejoinChannels();
    emit loginCompleted();
}

void ServerConnection::rejoinChannels() {
    // Chats kept over a lost connection; after a disconnect there are none.
    for (Tpickeritem* chat : m_services.chats->openChats()) {
        // Only chats of type 0 that have a channel name are rejoined, with their key when they
        // have one.
        if (chat->chattype != 0 || chat->channel.isEmpty())
            continue;
        sendLine(QStringLiteral("JOIN ") + chat->channel +
                 (chat->key.isEmpty() ? QString() : u' ' + chat->key));
    }
}

// --- sending --------------------------------------------------------------

void ServerConnection::sendLine(const QString& line) { sendLine(line, SendLane::User, {}); }

void ServerConnection::sendAutomatic(const QString& line) {
    sendLine(line, SendLane::Automatic, {});
}

void ServerConnection::sendLine(const QString& line, SendLane lane,
                                OutputStage::Dropped dropped) {
    if (!isConnected())
        return;
    // QUIT, alone or followed by a space, marks the close as the user's own, so the disconnect
    // that follows does not reconnect.
    if (line.startsWith(QLatin1String("QUIT"), Qt::CaseInsensitive) &&
        (line.size() == 4 || line[4] == u' '))
        m_userClosing = true;
    m_output.deliver(splitOutgoingLine(line), lane, std::move(dropped));
}

void ServerConnection::changeNickname(const QString& nick) {
    if (!isConnected()) {
        m_defaultNick = nick;
        m_services.ui->showNicknamePanel(QStringLiteral("Your Nickname is: ") + nick);
        return;
    }
    // When the nickname is unchanged, no NICK is sent.
    if (nick == m_defaultNick)
        return;
    sendLine(QStringLiteral("NICK ") + nick);
    setStatus(QStringLiteral("Trying to your change Nickname to ") + nick + QStringLiteral("."));
}

void ServerConnection::sendQuit() {
    const MessageSettings& messages = m_services.settings->messages;
    if (messages.quitEnabled)
        sendLine(QStringLiteral("QUIT :") + convertescapes(messages.quit));
    else
        sendLine(QStringLiteral("QUIT"));
}

// --- leaving --------------------------------------------------------------

void ServerConnection::connectbuttondisconnectClick() {
    // Clearing m_lookupPending also drops a lookup still running.
    m_lookupPending = false;
    m_watch.cancelRetry();
    m_retryAttempt = false;
    // QUIT is sent before the cleanup clears the queue. A single QUIT line never waits, so it is
    // written at once.
    sendQuit();
    disconnectCleanup();
}

void ServerConnection::disconnectCleanup() {
    m_watch.cancelRetry();
    m_retryAttempt = false;
    tearDown(false);
}

void ServerConnection::tearDown(bool keepChats) {
    m_lookupPending = false;
    m_watch.unwatch();
    m_caps.reset();
    m_services.events->fireChatEvent(nullptr, QStringLiteral("you disconnecting from server"));
    m_receiveBuffer.clear();
    m_receiveTimer.stop();
    m_output.clearQueue();
    m_pongLine.clear();
    m_serverPrefix.clear();
    m_serverDispatcher.clearCollections();
    m_splitting = false;
    m_lagisontimer.stop();
    m_inquiries.clearInquiries();
    m_modeRules.reset();
    m_startNick = m_defaultNick;
    m_welcomed = false;
    m_loginCompleted = false;
    m_services.teardown->clearDccOfferQueues();
    setButtonsIdle();
    setStatus(QStringLiteral("Disconnected."));
    m_ircsocket.close();
    m_connectionState = Disconnected;
    m_services.ui->setRawInputEnabled(false);
    m_services.ui->setChannelListEnabled(false);
    m_notify.reset();
    emit notifyChanged();
    m_services.ui->clearServerMessages();
    m_services.raw->endRawLog();
    m_services.teardown->freeDccChatsAndTransfers();
    m_services.teardown->switchFileServerOff();
    m_ident.close();
    // keepChats is true only on the reconnect path; a plain disconnect removes every chat.
    if (keepChats) {
        // Their members come again with the NAMES of the rejoin.
        for (Tpickeritem* chat : m_services.chats->openChats())
            if (chat->nicklist) {
                chat->nicklist->clear();
                m_services.chats->chatChanged(chat, ChatChange::Members);
            }
    } else {
        m_services.teardown->removeAllChats();
        m_services.ui->selectPickerTop();
    }
    emit disconnected();
}

void ServerConnection::shutdown() {
    // With m_shuttingDown set, ircsocketDisconnect ignores the socket's disconnect.
    m_shuttingDown = true;
    m_watch.cancelRetry();
    m_watch.unwatch();
    m_lookupPending = false;
    setStatus(QStringLiteral("Shutting Down..."));
    m_services.raw->endRawLog();
    // sendLine does nothing once disconnected. Otherwise the QUIT is written at once, before the
    // socket closes below.
    sendQuit();
    if (isConnected())
        m_ircsocket.close();
    m_connectionState = Disconnected;
    m_lagisontimer.stop();
    m_ident.close();
    m_services.teardown->freeDccChatsAndTransfers();
}

} // namespace zephlin
