/*
 * Runs DCC chats from offer to close. Our offers either listen on a port or, when passive, send a
 * token and wait for the peer's reply. Incoming offers are accepted, asked about, or queued while
 * a question is open. Sockets that have not yet connected wait in dccpendinglist until they
 * connect or expire. Connected sockets get a DccChatReader that handles lines in time-limited
 * batches, writes them to the chat and fires script events. The chat is found again from its
 * socket through chatOf after every call that could have closed it.
 */
#include "dcc/dccchats.h"

#include "chats/chatregistry.h"
#include "core/frontend.h"
#include "core/wiretext.h"
#include "dcc/dccaddress.h"
#include "dcc/dccchatsockets.h"
#include "dcc/dcclink.h"
#include "dcc/dccoffer.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace zephlin {

namespace {

constexpr QChar CtcpMark = QChar(0x01);
// Offers that never connected go after 0.004 days.
constexpr qint64 PendingLifeMs = 345600;
// A flood waits in the kernel and at the peer, not in our memory.
constexpr qint64 ReadBufferBytes = 64 * 1024;
// A line that long without a LF is cut there.
constexpr qsizetype MaxLineBytes = 64 * 1024;
// Ports tried after the chosen one was in use.
constexpr int ListenRetries = 5;
// The clock is read once every 32 lines, so a batch can run up to 31 lines past batchMs.
constexpr int LinesPerClockCheck = 32;

// AwaitingAnswer: our passive offer, its socket not yet connecting.
enum PendingKind { ConnectingOut = 0, Listening = 1, AwaitingAnswer = 2 };

// The socket pointer turns null if the socket is deleted elsewhere, and expiredccpending then
// drops the entry. startMs comes from the replaceable clock.
struct PendingOffer {
    PendingKind kind;
    qint64 startMs;
    QPointer<QObject> socket;
};

// Only the two DCC socket types carry a nick. Any other object gives empty text.
QString nickOf(const QObject* socket) {
    if (auto out = qobject_cast<const tdccchatoutsocket*>(socket)) return out->nick;
    if (auto in = qobject_cast<const tdccchatinsocket*>(socket)) return in->nick;
    return {};
}

// Whoever made the offer decides how the chat's lines are shown.
bool theyOffered(const QObject* socket) {
    // An outgoing socket belongs to the peer's offer unless it answers our passive one. A listener
    // holding a token was opened in answer to the peer's passive offer.
    if (auto out = qobject_cast<const tdccchatoutsocket*>(socket)) return !out->answersOurOffer;
    if (auto in = qobject_cast<const tdccchatinsocket*>(socket)) return !in->token.isEmpty();
    return false;
}

bool isFileServerSocket(const QObject* socket) {
    if (auto out = qobject_cast<const tdccchatoutsocket*>(socket)) return out->fileserver;
    if (auto in = qobject_cast<const tdccchatinsocket*>(socket)) return in->fileserver;
    return false;
}

// "user@host" of a server line's prefix, empty when it has none.
QString addressOfLine(const QString& line) {
    // For ":bob!u@h PRIVMSG x", the result is "u@h".
    if (!line.startsWith(u':')) return {};
    const QString prefix = line.mid(1).section(u' ', 0, 0);
    const qsizetype bang = prefix.indexOf(u'!');
    return bang < 0 ? QString() : prefix.mid(bang + 1);
}

int portNumber(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // Zero, values above 65535 and non-numbers all give 0, which callers treat as no port.
    return ok && port > 0 && port <= 65535 ? port : 0;
}

} // namespace

// What one chat connection has received and not yet handled.
class DccChatReader : public QObject {
public:
    // The reader is parented to its socket and dies with it. The zero-interval single-shot timer
    // runs the next batch once control is back in the event loop.
    DccChatReader(QTcpSocket* socket, bool offered)
        : QObject(socket), socket(socket), offered(offered) {
        timer.setSingleShot(true);
        timer.setInterval(0);
    }
    QTcpSocket* socket;
    const bool offered; // this side offered: lines in style 1, one event a line
    // Bytes before readPos are already handled. They are removed only when new data is appended in
    // runBatch.
    QByteArray buffer;
    qsizetype readPos = 0;
    QTimer timer;
    // Set while a batch is in progress, so no second batch starts until it is done.
    bool running = false;
    // Set when the peer disconnects, so that finishReading reports the end once.
    bool closed = false;
    // Once set, runBatch does nothing more for this reader.
    bool terminated = false;
};

struct DccChats::Private {
    Private(DccChats& q, DccLink& link, FrontEnd& ui, ChatRegistry& chats, Settings& settings)
        : q(q), link(link), ui(ui), chats(chats), settings(settings) {}
    DccChats& q;
    DccLink& link;
    FrontEnd& ui;
    ChatRegistry& chats;
    Settings& settings;
    std::vector<PendingOffer> dccpendinglist;
    // Raw server lines of offers that came in while the question was open. They are replayed
    // through redispatch after the answer.
    QStringList chatofferqueue;
    bool chatpromptopen = false;
    // Replaceable through setClock. Pending offer times and expiry both use it.
    std::function<qint64()> now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    int batchMs = 10;
    int batches = 0;
    // The largest reader buffer seen, in bytes, reported by peakReadBuffer.
    qsizetype peakBuffer = 0;

    Tpickeritem* chatOf(const QObject* socket) const;
    bool isFileServerChat(const Tpickeritem& chat) const;
    QString newToken() const;
    int choosePort(const QList<int>& tried) const;
    tdccchatinsocket* listen(const QString& nick, bool fileserver);
    int fileServerUsers() const;
    void removePending(const QObject* socket);
    void connectOut(tdccchatoutsocket* socket, const QString& host, quint16 port);
    void outConnected(tdccchatoutsocket* socket);
    void clientConnected(tdccchatinsocket* server);
    Tpickeritem* openTheirChat(const QString& nick, QTcpSocket* conn);
    void startOurChat(Tpickeritem* chat, QTcpSocket* conn, bool fileserver);
    void accept(const QString& nick, const DccChatOffer& offer);
    void answerPassiveOffer(const QString& nick, const QString& token);
    bool answerPassiveReply(const QString& nick, const DccChatOffer& offer);
    void attachReader(QTcpSocket* socket, bool offered);
    enum class LinesLeft { None, OutOfTime, ChatGone };
    void runBatch(DccChatReader* reader);
    LinesLeft handleLines(DccChatReader* reader, const QElapsedTimer& batch);
    bool inboundEvent(DccChatReader* reader, const QByteArray& bytes);
    void stopReading(DccChatReader* reader);
    bool handleLine(DccChatReader* reader, const QByteArray& bytes);
    void finishReading(DccChatReader* reader);
    void askAboutOffer(const QString& line, const QString& nick, const DccChatOffer& offer);
    void answered(DccChatAnswer answer, const QString& line, const QString& nick,
                  const DccChatOffer& offer);
};

DccChats::DccChats(DccLink& link, FrontEnd& ui, ChatRegistry& chats, Settings& settings,
                   QObject* parent)
    : QObject(parent), d(new Private(*this, link, ui, chats, settings)) {}

// Every connection names this object as its context, so none fires once
// the members are gone.
DccChats::~DccChats() = default;

bool DccChats::chatpromptopen() const {
    return d->chatpromptopen;
}
void DccChats::setClock(std::function<qint64()> now) {
    d->now = std::move(now);
}
void DccChats::setReadBatchMs(int ms) {
    // Negative values become 0. Then every clock check ends the batch, which gives 32 lines per
    // batch.
    d->batchMs = qMax(0, ms);
}
int DccChats::readBatches() const {
    return d->batches;
}
qsizetype DccChats::peakReadBuffer() const {
    return d->peakBuffer;
}

// Servers held by chats still count after they stop listening, so choosePort never hands their
// ports out again.
QList<int> DccChats::listeningPorts() const {
    QList<int> ports;
    for (const PendingOffer& offer : d->dccpendinglist)
        if (auto server = qobject_cast<tdccchatinsocket*>(offer.socket.data()))
            ports << server->port;
    for (qsizetype i = 0; i < d->chats.rowCount(); ++i)
        if (auto server = qobject_cast<tdccchatinsocket*>(d->chats.row(i)->dccserver.data()))
            ports << server->port;
    return ports;
}

// A linear scan over the chats of type 2, matching either socket. A null result means the chat was
// closed.
Tpickeritem* DccChats::Private::chatOf(const QObject* socket) const {
    if (!socket) return nullptr;
    for (qsizetype i = 0; i < chats.rowCount(); ++i) {
        Tpickeritem* chat = chats.row(i);
        if (chat->chattype == 2 && (chat->dccout == socket || chat->dccconn == socket)) return chat;
    }
    return nullptr;
}

bool DccChats::Private::isFileServerChat(const Tpickeritem& chat) const {
    // A chat that came in through our listener is judged by the server socket, and any other by
    // its outgoing socket.
    return isFileServerSocket(chat.dccserver ? chat.dccserver.data() : chat.dccout.data());
}

// Unique among our passive offers still waiting, so an answer finds one.
QString DccChats::Private::newToken() const {
    // newOfferToken is given a test for tokens already in use by our passive offers that are still
    // waiting.
    return newOfferToken([this](const QString& token) {
        return std::any_of(dccpendinglist.begin(), dccpendinglist.end(),
                           [&](const PendingOffer& offer) {
                               auto out = qobject_cast<tdccchatoutsocket*>(offer.socket.data());
                               return out && out->token == token;
                           });
    });
}

// --- offering --------------------------------------------------------------

void DccChats::requestdccchat(const QString& nick, bool fileserver) {
    if (nick.isEmpty() || asciiEqualsIgnoreCase(nick, d->link.defaultNick())) return;
    const QString address = d->link.offerAddress(d->settings.dcc.offeraddress);
    const QString n = offerAddressField(address);
    // An open DCC chat with this nick stops a second offer before anything is created.
    if (d->chats.findchat(2, nick)) return;
    // With maxUsers at 3 and three users already counted, the offer goes out as a plain chat.
    if (fileserver && d->fileServerUsers() >= d->settings.fileServer.maxUsers) fileserver = false;
    if (!fileserver)
        d->link.setStatus(QStringLiteral("Requesting DCC Chat with ") + nick +
                          QStringLiteral("...."));
    QString text;
    // The socket does not connect yet. The offer carries port 0 and the token, and connects only
    // when the peer's reply names a port.
    if (d->settings.dcc.passive) {
        // The peer listens; its answer carries the token back.
        auto socket = new tdccchatoutsocket(this);
        socket->nick = nick;
        socket->answersOurOffer = true;
        socket->fileserver = fileserver;
        socket->token = d->newToken();
        d->dccpendinglist.push_back({AwaitingAnswer, d->now(), socket});
        text = chatOfferText(n, 0, socket->token);
    } else {
        // On failure nothing is recorded, and nothing is sent to the peer.
        tdccchatinsocket* server = d->listen(nick, fileserver);
        if (!server) {
            d->link.setStatus(QStringLiteral("Unable to Connect to ") + nick);
            return;
        }
        d->dccpendinglist.push_back({Listening, d->now(), server});
        text = chatOfferText(n, server->port);
    }
    // The notice goes out before the CTCP offer.
    d->link.sendLine(QStringLiteral("NOTICE ") + nick + QStringLiteral(" :DCC Chat (") + address +
                     u')');
    d->link.sendCtcp(nick, text);
}

// Users of the file server: offers still waiting and chats still connected.
int DccChats::Private::fileServerUsers() const {
    int users = 0;
    for (const PendingOffer& offer : dccpendinglist)
        users += isFileServerSocket(offer.socket.data()) ? 1 : 0;
    for (qsizetype i = 0; i < chats.rowCount(); ++i) {
        const Tpickeritem* chat = chats.row(i);
        auto conn =
            qobject_cast<QTcpSocket*>(chat->dccconn ? chat->dccconn.data() : chat->dccout.data());
        // Chats count only while their socket is connected. Offers still waiting count whatever
        // their state.
        if (isFileServerChat(*chat) && conn && conn->state() == QAbstractSocket::ConnectedState)
            ++users;
    }
    return users;
}

int DccChats::Private::choosePort(const QList<int>& tried) const {
    // The injected chooser is used only for the first try. Retries start one past the port that
    // was last tried.
    if (tried.isEmpty() && q.m_choosePort) return q.m_choosePort();
    const int first = tried.isEmpty() ? settings.dcc.portfirst : tried.last() + 1;
    if (first > settings.dcc.portlast || first > 65535) return 0;
    // With portfirst 1060 and 1060 already tried, the search starts at 1061 and skips both
    // listening ports and tried ports.
    return choosedccport(q.listeningPorts() + tried, first, settings.dcc.portlast);
}

// A port in use by another program is passed over for the next free one.
tdccchatinsocket* DccChats::Private::listen(const QString& nick, bool fileserver) {
    auto server = new tdccchatinsocket(&q);
    server->nick = nick;
    server->fileserver = fileserver;
    QList<int> tried;
    // Up to six ports are tried in all. Only "address in use" moves on to the next one; any other
    // error stops at once.
    for (int attempt = 0; attempt <= ListenRetries; ++attempt) {
        const int port = choosePort(tried);
        if (port <= 0) break;
        if (server->listen(QHostAddress::Any, quint16(port))) {
            server->port = port;
            QObject::connect(server, &QTcpServer::newConnection, &q,
                             [this, server] { clientConnected(server); });
            return server;
        }
        if (server->serverError() != QAbstractSocket::AddressInUseError) break;
        tried << port;
    }
    // Nothing else refers to the server yet, so it is freed here.
    delete server;
    return nullptr;
}

void DccChats::Private::clientConnected(tdccchatinsocket* server) {
    // All waiting connections are drained. Every one after the first is aborted.
    while (QTcpSocket* conn = server->nextPendingConnection()) {
        if (server->accepted) {
            conn->abort();
            conn->deleteLater();
            continue;
        }
        server->accepted = true;
        // One peer per offer: nobody else gets in on this port.
        server->close();
        removePending(server);
        // The server lives as long as the accepted connection, and is deleted once that connection
        // is destroyed.
        QObject::connect(conn, &QObject::destroyed, server, &QObject::deleteLater);
        // We listened because the peer asked us to, so its lines are shown in style 2 with one
        // event per read.
        if (theyOffered(server)) {
            Tpickeritem* chat = openTheirChat(server->nick, conn);
            chat->dccserver = server;
            chat->dccconn = conn;
            attachReader(conn, false);
            continue;
        }
        // Our own offer connected, so the chat opens without an address, and any file server
        // starts on it.
        Tpickeritem* chat = chats.opendccchat(server->nick, QString());
        chat->dccserver = server;
        chat->dccconn = conn;
        startOurChat(chat, conn, server->fileserver);
    }
}

void DccChats::Private::startOurChat(Tpickeritem* chat, QTcpSocket* conn, bool fileserver) {
    attachReader(conn, true);
    if (fileserver && q.m_fileServer) q.m_fileServer->fileServerStart(*chat);
}

// --- accepting -------------------------------------------------------------

void DccChats::acceptdccchat(const QString& nick, const QString& host, const QString& port) {
    // A zero port, an empty host or our own nick is dropped before any socket is made.
    const int portnumber = portNumber(port);
    if (asciiEqualsIgnoreCase(nick, d->link.defaultNick()) || host.isEmpty() || !portnumber) return;
    auto socket = new tdccchatoutsocket(this);
    socket->nick = nick;
    d->dccpendinglist.push_back({ConnectingOut, d->now(), socket});
    d->connectOut(socket, host, quint16(portnumber));
}

void DccChats::Private::connectOut(tdccchatoutsocket* socket, const QString& host, quint16 port) {
    // The object is the context, so the handler never runs after DccChats is gone.
    QObject::connect(socket, &QTcpSocket::connected, &q, [this, socket] { outConnected(socket); });
    socket->connectToHost(host, port);
}

void DccChats::Private::outConnected(tdccchatoutsocket* socket) {
    // The peer listened in answer to our passive offer, so this chat is ours.
    if (socket->answersOurOffer) {
        removePending(socket);
        Tpickeritem* chat = chats.opendccchat(socket->nick, QString());
        chat->dccout = socket;
        startOurChat(chat, socket, socket->fileserver);
        return;
    }
    Tpickeritem* chat = openTheirChat(socket->nick, socket);
    chat->dccout = socket;
    attachReader(socket, false);
}

// The peer's offer connected, whichever side listened.
Tpickeritem* DccChats::Private::openTheirChat(const QString& nick, QTcpSocket* conn) {
    // The event fires with no chat, because the chat does not exist yet.
    link.fireChatEvent(nullptr, QStringLiteral("A User is Requesting a DCC Chat"), {nick});
    removePending(conn);
    Tpickeritem* chat = chats.opendccchat(nick, conn->peerAddress().toString());
    link.setStatus(nick + QStringLiteral(" has Requested a DCC Chat."));
    return chat;
}

void DccChats::handlechatoffer(const QString& line, const QString& nick, const QString& body) {
    const std::optional<DccChatOffer> offer = parseChatOffer(body);
    // The answer to our own passive offer is no new offer.
    if (offer && !nick.isEmpty() && d->answerPassiveReply(nick, *offer)) return;
    // Setting 0 ignores offers, 2 asks the user, and any other value accepts.
    const int action = d->settings.dcc.chatinboundaction;
    if (action == 0 || nick.isEmpty()) return;
    // While a question is open, even lines that will not parse are queued; they are dropped when
    // replayed.
    if (d->chatpromptopen && action == 2) {
        d->chatofferqueue << line;
        return;
    }
    if (!offer || d->chats.findchat(2, nick)) return;
    if (action != 2)
        d->accept(nick, *offer);
    else
        d->askAboutOffer(line, nick, *offer);
}

void DccChats::Private::accept(const QString& nick, const DccChatOffer& offer) {
    // A passive offer means the peer cannot listen, so we listen instead.
    if (offer.passive())
        answerPassiveOffer(nick, offer.token);
    else
        q.acceptdccchat(nick, offer.host, QString::number(offer.port));
}

// The peer asked us to listen: we do, and tell it where.
void DccChats::Private::answerPassiveOffer(const QString& nick, const QString& token) {
    if (asciiEqualsIgnoreCase(nick, link.defaultNick())) return;
    tdccchatinsocket* server = listen(nick, false);
    if (!server) {
        link.setStatus(QStringLiteral("Unable to Connect to ") + nick);
        return;
    }
    // The token makes theyOffered true for this listener once the peer connects.
    server->token = token;
    dccpendinglist.push_back({Listening, now(), server});
    const QString address = offerAddressField(link.offerAddress(settings.dcc.offeraddress));
    link.sendCtcp(nick, chatOfferText(address, server->port, token));
}

bool DccChats::Private::answerPassiveReply(const QString& nick, const DccChatOffer& offer) {
    // A reply to our passive offer names a real port and carries our token. The nick must also
    // match, ignoring ASCII case.
    if (offer.passive() || offer.token.isEmpty()) return false;
    for (PendingOffer& pending : dccpendinglist) {
        auto socket = qobject_cast<tdccchatoutsocket*>(pending.socket.data());
        if (pending.kind != AwaitingAnswer || !socket || socket->token != offer.token ||
            !asciiEqualsIgnoreCase(socket->nick, nick))
            continue;
        // startMs is kept, so expiry still counts from the original offer.
        pending.kind = ConnectingOut;
        connectOut(socket, offer.host, offer.port);
        return true;
    }
    return false;
}

void DccChats::Private::askAboutOffer(const QString& line, const QString& nick,
                                      const DccChatOffer& offer) {
    chatpromptopen = true;
    // The answer can come after DccChats is destroyed. This guard then skips the answer.
    QPointer<DccChats> alive(&q);
    ui.askDccChat(nick, [this, alive, line, nick, offer](DccChatAnswer answer) {
        if (alive) answered(answer, line, nick, offer);
    });
}

void DccChats::Private::answered(DccChatAnswer answer, const QString& line, const QString& nick,
                                 const DccChatOffer& offer) {
    // The flag is cleared before replaying, so a replayed offer can open the next question. That
    // question then sets the flag again and halts the loop with the rest still queued.
    chatpromptopen = false;
    if (answer == DccChatAnswer::Accept)
        accept(nick, offer);
    else if (answer == DccChatAnswer::IgnoreUser)
        link.ignoreUser(nick, addressOfLine(line));
    // An offer dropped on its replay asks nothing, so the next one goes on.
    while (!chatpromptopen && !chatofferqueue.isEmpty())
        link.redispatch(chatofferqueue.takeFirst());
}

void DccChats::clearOfferQueue() {
    d->chatofferqueue.clear();
}

// --- offers that have not connected yet ------------------------------------

void DccChats::Private::removePending(const QObject* socket) {
    // Entries are matched by socket pointer. Entries whose socket is already gone match a null
    // socket.
    std::erase_if(dccpendinglist,
                  [socket](const PendingOffer& offer) { return offer.socket == socket; });
}

// An offer started at 1000 and checked at 346601 is 345601 ms old, which is past the 345600 limit,
// so it expires.
void DccChats::expiredccpending() {
    const qint64 now = d->now();
    std::vector<PendingOffer> expired;
    std::erase_if(d->dccpendinglist, [&](const PendingOffer& offer) {
        if (offer.socket && now - offer.startMs <= PendingLifeMs) return false;
        expired.push_back(offer);
        return true;
    });
    for (const PendingOffer& offer : expired) {
        // Entries whose socket was deleted elsewhere are dropped without any message.
        if (!offer.socket) continue;
        const QString nick = nickOf(offer.socket);
        if (theyOffered(offer.socket))
            d->link.setStatus(nick + QStringLiteral(" Requested a DCC Chat but can't be found."));
        else
            d->link.setStatus(QStringLiteral("Gave up trying to setup DCC Chat with ") + nick +
                              u'.');
        delete offer.socket.data();
    }
}

void DccChats::closePending() {
    std::vector<PendingOffer> dropped;
    // The list is emptied first, so the deletions below cannot act on it.
    dropped.swap(d->dccpendinglist);
    for (const PendingOffer& offer : dropped)
        delete offer.socket.data();
}

// --- the connection --------------------------------------------------------

bool DccChats::sendToChat(Tpickeritem& chat, const QByteArray& bytes) {
    // A connection accepted by our listener takes precedence over an outgoing socket. Bytes are
    // queued only while the socket is connected.
    auto socket =
        qobject_cast<QTcpSocket*>(chat.dccconn ? chat.dccconn.data() : chat.dccout.data());
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return false;
    socket->write(bytes);
    return true;
}

void DccChats::Private::attachReader(QTcpSocket* socket, bool offered) {
    // Capping the socket's buffer leaves unread data in the kernel and at the peer.
    socket->setReadBufferSize(ReadBufferBytes);
    // The reader dies with its socket, so every handler checks this guard first.
    QPointer<DccChatReader> reader = new DccChatReader(socket, offered);
    const auto run = [this, reader] {
        if (reader) runBatch(reader);
    };
    QObject::connect(socket, &QTcpSocket::readyRead, &q, [reader, run] {
        // A batch waiting on its timer reads the socket itself.
        if (reader && !reader->timer.isActive()) run();
    });
    QObject::connect(&reader->timer, &QTimer::timeout, &q, run);
    // Later, not now: the socket may be on its way out.
    QObject::connect(socket, &QTcpSocket::disconnected, &q, [reader] {
        if (!reader) return;
        reader->closed = true;
        reader->timer.start();
    });
    // Bytes may have come with the connection itself.
    if (socket->bytesAvailable() > 0) reader->timer.start();
}

// Lines for about batchMs, then the rest continues from a zero-time timer.
// Before going idle, whatever the socket still holds is read.
void DccChats::Private::runBatch(DccChatReader* reader) {
    // A batch never starts while one is running, or after the reader has stopped.
    if (reader->running || reader->terminated) return;
    reader->running = true;
    ++batches;
    QElapsedTimer batch;
    batch.start();
    for (;;) {
        const LinesLeft left = handleLines(reader, batch);
        // The reader was already stopped in handleLines.
        if (left == LinesLeft::ChatGone) return;
        // The remaining lines wait for the zero-time timer, so other events are handled in
        // between.
        if (left == LinesLeft::OutOfTime) {
            reader->running = false;
            reader->timer.start();
            return;
        }
        const QByteArray more = reader->socket->readAll();
        if (more.isEmpty()) break;
        // Handled bytes are dropped only when appending, so the buffer holds just the unhandled
        // tail plus the new data.
        if (reader->readPos > 0) {
            reader->buffer.remove(0, reader->readPos);
            reader->readPos = 0;
        }
        reader->buffer.append(more);
        peakBuffer = qMax(peakBuffer, reader->buffer.size());
        // A chat this side accepted fires one event for each chunk read, not one for each line.
        if (!reader->offered && !inboundEvent(reader, more)) return;
    }
    finishReading(reader);
}

// A chat this side accepted announces every read once, with all its text.
bool DccChats::Private::inboundEvent(DccChatReader* reader, const QByteArray& bytes) {
    Tpickeritem* chat = chatOf(reader->socket);
    if (chat)
        link.fireChatEvent(chat, QStringLiteral("Inbound Message"),
                           {chat->nick, decodeWireLine(bytes)});
    // A script handler may have closed the chat, so it is looked up again.
    if (chatOf(reader->socket)) return true;
    stopReading(reader);
    return false;
}

// The chat went away: nothing more is read for it.
void DccChats::Private::stopReading(DccChatReader* reader) {
    reader->terminated = true;
    reader->running = false;
    reader->buffer.clear();
    reader->readPos = 0;
}

DccChats::Private::LinesLeft DccChats::Private::handleLines(DccChatReader* reader,
                                                            const QElapsedTimer& batch) {
    int sinceCheck = 0;
    for (;;) {
        // The search starts at readPos, so handled lines are not scanned again.
        const qsizetype lf = reader->buffer.indexOf('\n', reader->readPos);
        qsizetype end = lf;
        if (lf < 0) {
            // A fragment of up to MaxLineBytes without a LF waits for more data.
            if (reader->buffer.size() - reader->readPos <= MaxLineBytes) return LinesLeft::None;
            // With 70000 bytes and no LF, the first 65536 bytes become one line and the remaining
            // 4464 wait.
            end = reader->readPos + MaxLineBytes;
        }
        const QByteArray line = reader->buffer.mid(reader->readPos, end - reader->readPos);
        // The LF itself is skipped. After a cut, reading resumes right at the cut.
        reader->readPos = lf < 0 ? end : lf + 1;
        if (!handleLine(reader, line)) {
            stopReading(reader);
            return LinesLeft::ChatGone;
        }
        if (++sinceCheck == LinesPerClockCheck) {
            sinceCheck = 0;
            if (batch.elapsed() >= batchMs) return LinesLeft::OutOfTime;
        }
    }
}

// False when the chat is gone; the reader is then left alone.
bool DccChats::Private::handleLine(DccChatReader* reader, const QByteArray& bytes) {
    Tpickeritem* chat = chatOf(reader->socket);
    if (!chat) return false;
    const QString line = decodeWireLine(bytes);
    const QString nick = chat->nick;
    // Lines are written in style 1 when this side offered, and style 2 otherwise.
    chats.writeChatLine(chat, link.formatDccChatLine(nick, line), reader->offered ? 1 : 2);
    // Chats we accepted had their events fired per read in inboundEvent.
    if (!reader->offered) return chatOf(reader->socket) != nullptr;
    if (isFileServerChat(*chat) && q.m_fileServer) {
        // A file server command can close the chat, so it is looked up again before the event.
        q.m_fileServer->fileServerCommand(line, *chat);
        chat = chatOf(reader->socket);
        if (!chat) return false;
    }
    link.fireChatEvent(chat, QStringLiteral("Inbound Message"), {nick, line});
    return chatOf(reader->socket) != nullptr;
}

// Nothing more to read: a fragment without its LF is a line, and a closed
// connection says so once.
void DccChats::Private::finishReading(DccChatReader* reader) {
    // Called when the socket is empty, so the buffer is reset whatever happens below.
    const QByteArray rest = reader->buffer.mid(reader->readPos);
    reader->buffer.clear();
    reader->readPos = 0;
    // A fragment made only of whitespace is dropped without being handled.
    if (!rest.trimmed().isEmpty() && !handleLine(reader, rest)) {
        stopReading(reader);
        return;
    }
    reader->running = false;
    // Still connected, so the reader goes idle until readyRead starts another batch.
    if (!reader->closed) return;
    // Set before the chat is looked up, so the end is reported at most once even if the chat is
    // gone.
    reader->terminated = true;
    Tpickeritem* chat = chatOf(reader->socket);
    if (!chat) return;
    chats.writeChatLine(chat, QStringLiteral("DCC Chat has been Terminated."), 0);
    link.fireChatEvent(chat, QStringLiteral("DCC Chat has been terminated"), {chat->nick});
}

} // namespace zephlin

// Built here, so this library links without the parts that arrive later.
#include "moc_dccchats.cpp"
#include "moc_dccchatsockets.cpp"
