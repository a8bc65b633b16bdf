// DCC against real peer clients (irssi, weechat) through a real server.
#include "chattext/chattextmodel.h"
#include "dcc/connectiondcclink.h"
#include "dcc/dcchub.h"
#include "support/irssipeer.h"
#include "support/liveclient.h"
#include "support/ngircd.h"
#include "support/weechatpeer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every peer and our side join this one channel, and DCC offers and chats go between the nicks in
// it.
const QString Channel = QStringLiteral("#dcc");

// A file of random bytes; its sha256 is taken from the bytes written, not
// from anything the code under test read.
QByteArray writeRandomFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QRandomGenerator random{quint32(size)};
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const qsizetype n = qsizetype(qMin<qint64>(left, block.size()));
        // fillRange writes quint32 words, so block.size() / 4 words fill the whole 64 KiB buffer.
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block.constData(), n);
        hash.addData(QByteArrayView(block.constData(), n));
        left -= n;
    }
    return hash.result();
}

// An empty array comes back when the file cannot be opened, so a missing file never equals a real
// 32-byte hash.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Our user: the client core with the real DCC hub, logged in to the server,
// accepting chats and files without a question.
struct OurSide : ConnectionRecorders {
    NullChatPages pages;
    ChatRegistry registry{ui, settings.chats, QString()};
    LiveRecordingActions chats{registry, events, settings};
    DccOffersForwarder forward;
    NullSounds sounds;
    QTemporaryDir home;
    // These stay null until logIn builds them. Each later one takes references to the earlier
    // ones, and members are destroyed in reverse declaration order: commands, sender, hub, link,
    // then connection.
    std::unique_ptr<ServerConnection> connection;
    std::unique_ptr<ConnectionDccLink> link;
    std::unique_ptr<DccHub> hub;
    std::unique_ptr<MessageSender> sender;
    std::unique_ptr<SlashCommands> commands;

    OurSide() {
        settings.sendQueue = {1000, 0};
        // These inbound-action values give the accept-without-asking behaviour the struct relies
        // on. resumeFromPeer sets the file one to 1, so that an offer reaches the front end's
        // fileOffers instead.
        settings.dcc.chatinboundaction = 1;
        settings.dcc.fileinboundaction = 0;
        // Other tests on this machine listen from 1060 up too.
        settings.dcc.portfirst = ServerProcess::freeLoopbackPort();
        settings.dcc.portlast = settings.dcc.portfirst + 100;
        // The receive folder has to exist before an offer arrives. resumeFromPeer also writes its
        // half file there before logging in.
        QDir().mkpath(receiveFolder());
    }
    // Files received unasked go here; the save folder setting is only what
    // the last offer chose.
    QString receiveFolder() const { return home.filePath(QStringLiteral("Received Files")) + u'/'; }

    // The order matters. The pages and picker are set up before any chat can open. The chats and
    // DCC forwarder are wired into the services before the connection is built from them. The hub
    // needs the link, which needs the connection. The sender and the slash commands need each
    // other, so they are linked after both exist. This returns false if login or the channel join
    // does not finish within 10 s each.
    bool logIn(quint16 port, const QString& nick, const QString& channel) {
        settings.user.nicks = {nick};
        registry.setPages(&pages);
        registry.pickersetup();
        ConnectionServices wired = services();
        wired.chats = &chats;
        wired.dcc = &forward;
        connection = std::make_unique<ServerConnection>(wired);
        chats.setConnection(connection.get());
        connection->setDefaultNick(nick);
        connection->ident().setPort(0);
        link = std::make_unique<ConnectionDccLink>(*connection);
        hub = std::make_unique<DccHub>(*link, ui, registry, settings, home.path() + u'/');
        // The forwarder was handed to the connection before the hub existed. Setting the hub now
        // lets DCC traffic the connection passes on reach it.
        forward.setHub(hub.get());
        sender =
            std::make_unique<MessageSender>(*connection, registry, chats, events, settings, *hub);
        commands = std::make_unique<SlashCommands>(*connection, registry, chats, ui, events,
                                                   settings, *hub, sounds, *sender);
        sender->setSlashCommands(commands.get());
        registry.setTypedLineHandler(sender.get());
        connection->connectToServer("server", "127.0.0.1", QString::number(port));
        // qWaitFor keeps the event loop running while it polls, so the connection can make
        // progress during the wait.
        if (!QTest::qWaitFor([this] { return connection->isLoggedIn(); }, 10000)) return false;
        connection->sendLine(QStringLiteral("JOIN ") + channel);
        // The join counts as done only once the registry holds a channel entry, not when the JOIN
        // line is sent.
        return QTest::qWaitFor([&] { return registry.findchannel(channel) != nullptr; }, 10000);
    }
    ~OurSide() {
        // Chats and transfers are freed in the body, which runs while the hub, link and connection
        // members still exist.
        if (hub) hub->freeChatsAndTransfers();
    }

    // Chat type 2 is the same value diagnostics() uses to pick out DCC chat rows.
    Tpickeritem* dccChat(const QString& nick) const { return registry.findchat(2, nick); }
    // Everything the chat shows, run after run.
    QString chatText(const QString& nick) const {
        Tpickeritem* chat = dccChat(nick);
        if (!chat || !chat->chattext) return QString();
        QString text;
        for (qsizetype i = 0; i < chat->chattext->runcount(); ++i)
            text += chat->chattext->runtext(i);
        return text;
    }
    // The chat text is polled for up to ms milliseconds (15 s by default), with the event loop
    // running between polls.
    bool chatShows(const QString& nick, const QString& text, int ms = 15000) const {
        return QTest::qWaitFor([&] { return chatText(nick).contains(text); }, ms);
    }
    // Types a line into the DCC chat with nick, as the user does.
    bool type(const QString& nick, const QString& text) {
        Tpickeritem* chat = dccChat(nick);
        return chat && registry.enterPressed(chat, text);
    }
    // This text becomes the QVERIFY2 failure message. It holds the statuses, the recorded chat
    // lines, the raw lines containing "DCC" in both directions, and the text of every DCC chat.
    QString diagnostics() const {
        QString text = ui.statuses.join(u'\n') + u'\n' + chats.lines.join(u'\n') + u'\n' +
                       raw.userLines.filter(QStringLiteral("DCC")).join(u'\n') + u'\n' +
                       raw.serverLines.filter(QStringLiteral("DCC")).join(u'\n');
        for (qsizetype i = 0; i < registry.rowCount(); ++i)
            if (const Tpickeritem* chat = registry.row(i); chat->chattype == 2)
                text += QStringLiteral("\nDCC chat ") + chat->nick + QStringLiteral(": ") +
                        chatText(chat->nick);
        return text + u'\n';
    }
};

} // namespace

// A single ngircd started in initTestCase serves all cases. m_files holds the source files the
// tests write, and m_sessions numbers the nicks.
class TestDccPeers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void peersTradeAFileAndChat();
    void fileFromPeer_data() { peers(); }
    void fileFromPeer();
    void emptyFileFromPeer_data() { peers(); }
    void emptyFileFromPeer();
    void fileToPeer_data() { peers(); }
    void fileToPeer();
    void resumeFromPeer_data() { peers(); }
    void resumeFromPeer();
    void peerResumesFromUs_data() { peers(); }
    void peerResumesFromUs();
    void passiveFromIrssi();
    void passiveToIrssi();
    void passiveChatFromIrssi();
    void passiveChatToIrssi();
    void fileServerForPeer_data() { peers(); }
    void fileServerForPeer();
    void chatFromPeer_data() { peers(); }
    void chatFromPeer();
    void chatToPeer_data() { peers(); }
    void chatToPeer();

private:
    // This adds the "peer" column with an irssi row and a weechat row, so each data-driven case
    // runs once against each client.
    static void peers();
    // A peer and our side, both in the channel; null when either failed.
    std::unique_ptr<PeerClient> startPeer(OurSide& us);

    NgircdServer m_server;
    QTemporaryDir m_files;
    int m_sessions = 0;
};

void TestDccPeers::peers() {
    QTest::addColumn<QString>("peer");
    QTest::newRow("irssi") << "irssi";
    QTest::newRow("weechat") << "weechat";
}

// QFETCH reads the calling case's "peer" column, so this only works inside a data-driven case.
// Example: the third call with irssi gives the peer nick irssi3 and ours zeph3. The peer is
// started first so it is already in the channel when we join. If either side fails, the returned
// null pointer lets the already-started peer be destroyed here.
std::unique_ptr<PeerClient> TestDccPeers::startPeer(OurSide& us) {
    QFETCH(QString, peer);
    // Fresh nicks each time: the server may not have seen the last quit yet.
    const QString n = QString::number(++m_sessions);
    std::unique_ptr<PeerClient> client;
    if (peer == QLatin1String("irssi"))
        client = std::make_unique<IrssiPeer>();
    else
        client = std::make_unique<WeechatPeer>();
    if (!client->start(m_server.port(), peer + n, Channel) ||
        !us.logIn(m_server.port(), QStringLiteral("zeph") + n, Channel))
        return nullptr;
    return client;
}

// This runs once before every case and fails the whole run if the temporary folder or the shared
// server cannot be set up.
void TestDccPeers::initTestCase() {
    QVERIFY(m_files.isValid());
    QVERIFY(m_server.start());
}

// The fixtures themselves: irssi sends weechat a file with a space in its
// name and opens a chat; lines go both ways.
void TestDccPeers::peersTradeAFileAndChat() {
    // Only the two peers take part here. This checks that the fixtures themselves can trade a file
    // and chat before our side is tested against them.
    IrssiPeer irssi;
    WeechatPeer weechat;
    QVERIFY(irssi.start(m_server.port(), QStringLiteral("irpeer"), Channel));
    QVERIFY(weechat.start(m_server.port(), QStringLiteral("wepeer"), Channel));
    const QString path = m_files.filePath(QStringLiteral("peer to peer.bin"));
    const qint64 size = 3'000'000;
    const QByteArray hash = writeRandomFile(path, size);
    irssi.sendFile(weechat.nick(), path);
    QVERIFY2(weechat.waitForFile(QStringLiteral("peer to peer.bin"), size),
             qPrintable(irssi.logText() + weechat.logText()));
    QCOMPARE(fileHash(weechat.downloadFolder() + QStringLiteral("/peer to peer.bin")), hash);

    irssi.offerChat(weechat.nick());
    // irssi reports the chat connected before either side says a line, so the first line is not
    // sent into a chat that is still opening.
    QVERIFY(irssi.waitForEvent(QStringLiteral("connected CHAT wepeer")));
    irssi.sayInChat(weechat.nick(), QStringLiteral("hello from irssi"));
    QVERIFY2(weechat.waitForChatLine(irssi.nick(), QStringLiteral("hello from irssi")),
             qPrintable(weechat.logText()));
    weechat.sayInChat(irssi.nick(), QStringLiteral("hello from weechat"));
    QVERIFY2(irssi.waitForChatLine(weechat.nick(), QStringLiteral("hello from weechat")),
             qPrintable(irssi.logText()));
}

void TestDccPeers::fileFromPeer() {
    OurSide us;
    const std::unique_ptr<PeerClient> peer = startPeer(us);
    QVERIFY(peer);
    const QString name = QStringLiteral("from peer.bin");
    const qint64 size = 4'000'000;
    const QByteArray hash = writeRandomFile(m_files.filePath(name), size);
    // Files received unasked land in receiveFolder(), not in the save-folder setting.
    peer->sendFile(us.connection->defaultNick(), m_files.filePath(name));
    const QString saved = us.receiveFolder() + name;
    // The file is first waited on until it reaches the full size. The hash is then retried for up
    // to 5 s instead of compared once.
    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo(saved).size() == size; }, 30000),
             qPrintable(us.diagnostics()));
    QTRY_COMPARE_WITH_TIMEOUT(fileHash(saved), hash, 5000);
}

// A size of 0 gives an empty file, and the transfer ends (reported by the
// 5 s supervisor).
void TestDccPeers::emptyFileFromPeer() {
    OurSide us;
    const std::unique_ptr<PeerClient> peer = startPeer(us);
    QVERIFY(peer);
    const QString name = QStringLiteral("empty.txt");
    // 32 bytes is the SHA-256 length, so this checks that the empty source file was opened and
    // written.
    QVERIFY(writeRandomFile(m_files.filePath(name), 0).size() == 32);
    peer->sendFile(us.connection->defaultNick(), m_files.filePath(name));
    const QString saved = us.receiveFolder() + name;
    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(saved); }, 15000),
             qPrintable(us.diagnostics() + peer->logText()));
    // The transfer must be reported as received exactly once, not only leave an empty file behind.
    QTRY_VERIFY2_WITH_TIMEOUT(
        us.ui.statuses.filter(QStringLiteral("Successfully Received")).size() == 1,
        qPrintable(us.diagnostics()), 25000);
    QCOMPARE(QFileInfo(saved).size(), 0);
}

void TestDccPeers::fileToPeer() {
    OurSide us;
    const std::unique_ptr<PeerClient> peer = startPeer(us);
    QVERIFY(peer);
    const QString name = QStringLiteral("to peer.bin");
    const qint64 size = 4'500'000;
    const QByteArray hash = writeRandomFile(m_files.filePath(name), size);
    // The folder is passed with a trailing '/', and the name is given apart from it.
    us.hub->offerFile(peer->nick(), name, m_files.path() + u'/');
    // Our offers name the file with its blanks as "_".
    const QString offered = QStringLiteral("to_peer.bin");
    QVERIFY2(peer->waitForFile(offered, size, 30000),
             qPrintable(us.diagnostics() + peer->logText()));
    QCOMPARE(fileHash(peer->downloadFolder() + u'/' + offered), hash);
}

// We hold the first half; the peer offers the whole, we answer Resume and
// end up with the whole file.
void TestDccPeers::resumeFromPeer() {
    OurSide us;
    // With the file action at 1, the offer goes to the front end, which takes the queued answer:
    // Resume into the receive folder.
    us.settings.dcc.fileinboundaction = 1;
    us.ui.fileOfferAnswers.enqueue({FileOfferChoice::Resume, us.receiveFolder()});
    const std::unique_ptr<PeerClient> peer = startPeer(us);
    QVERIFY(peer);
    const QString name = QStringLiteral("resumed.bin");
    // The odd size makes the halves unequal: size / 2 is 1'500'000, so 1'500'001 bytes are still
    // to come.
    const qint64 size = 3'000'001;
    const QByteArray hash = writeRandomFile(m_files.filePath(name), size);
    QFile whole(m_files.filePath(name));
    QFile half(us.receiveFolder() + name);
    QVERIFY(whole.open(QIODevice::ReadOnly) && half.open(QIODevice::WriteOnly));
    // The first half is copied from the real source file, so a resume that starts at the wrong
    // position gives a wrong hash.
    QCOMPARE(half.write(whole.read(size / 2)), size / 2);
    half.close();

    peer->sendFile(us.connection->defaultNick(), m_files.filePath(name));
    QVERIFY2(QTest::qWaitFor([&] { return !us.ui.fileOffers.isEmpty(); }, 15000),
             qPrintable(us.diagnostics()));
    QCOMPARE(us.ui.answerPending(), 1);
    const QString saved = us.receiveFolder() + name;
    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo(saved).size() == size; }, 30000),
             qPrintable(us.diagnostics()));
    QTRY_COMPARE_WITH_TIMEOUT(fileHash(saved), hash, 5000);
    // Resumed from the half, not received again from the start...
    const QStringList resumes = us.raw.userLines.filter(QStringLiteral("DCC RESUME"));
    QCOMPARE(resumes.size(), 1);
    // The RESUME line must end with position 1500000 and the \x01 that closes a CTCP message.
    QVERIFY2(resumes.first().endsWith(u' ' + QString::number(size / 2) + u'\x01'),
             qPrintable(resumes.first()));
    // ...and not saved beside it.
    QCOMPARE(QDir(us.receiveFolder()).entryList(QDir::Files), QStringList{name});
}

// The peer holds the first half of what we offer and asks to resume.
void TestDccPeers::peerResumesFromUs() {
    OurSide us;
    const std::unique_ptr<PeerClient> peer = startPeer(us);
    QVERIFY(peer);
    const QString name = QStringLiteral("halfway.bin");
    // Here size / 2 is 1'750'001, the position the ACCEPT line must carry.
    const qint64 size = 3'500'003;
    const QByteArray hash = writeRandomFile(m_files.filePath(name), size);
    QFile whole(m_files.filePath(name));
    QFile half(peer->downloadFolder() + u'/' + name);
    QVERIFY(whole.open(QIODevice::ReadOnly) && half.open(QIODevice::WriteOnly));
    QCOMPARE(half.write(whole.read(size / 2)), size / 2);
    half.close();

    us.hub->offerFile(peer->nick(), name, m_files.path() + u'/');
    QVERIFY2(peer->waitForFile(name, size, 30000), qPrintable(us.diagnostics() + peer->logText()));
    QCOMPARE(fileHash(peer->downloadFolder() + u'/' + name), hash);
    // Only the second half went over the wire.
    const QStringList accepts = us.raw.userLines.filter(QStringLiteral("DCC ACCEPT"));
    QCOMPARE(accepts.size(), 1);
    QVERIFY2(accepts.first().endsWith(u' ' + QString::number(size / 2) + u'\x01'),
             qPrintable(accepts.first()));
}

// irssi's passive offer (port 0 and a token): we listen and answer.
void TestDccPeers::passiveFromIrssi() {
    OurSide us;
    IrssiPeer peer;
    QVERIFY(peer.start(m_server.port(), QStringLiteral("irpass"), Channel));
    // These passive cases run against irssi only, so they start it directly with fixed nicks
    // instead of through startPeer.
    QVERIFY(us.logIn(m_server.port(), QStringLiteral("zephpass"), Channel));
    const QString name = QStringLiteral("passive.bin");
    const qint64 size = 2'000'000;
    const QByteArray hash = writeRandomFile(m_files.filePath(name), size);
    // The passive send is typed as a command because the generic sendFile gives no -passive
    // option.
    peer.command(QStringLiteral("/dcc send -passive zephpass ") + m_files.filePath(name));
    const QString saved = us.receiveFolder() + name;
    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo(saved).size() == size; }, 30000),
             qPrintable(us.diagnostics() + peer.logText()));
    QTRY_COMPARE_WITH_TIMEOUT(fileHash(saved), hash, 5000);
}

// Our passive offer: irssi listens and tells us where.
void TestDccPeers::passiveToIrssi() {
    OurSide us;
    // Passive mode is set before the offer, so our offer asks irssi to listen instead of listening
    // ourselves.
    us.settings.dcc.passive = true;
    IrssiPeer peer;
    QVERIFY(peer.start(m_server.port(), QStringLiteral("irpass2"), Channel));
    QVERIFY(us.logIn(m_server.port(), QStringLiteral("zephpass2"), Channel));
    const QString name = QStringLiteral("passive2.bin");
    const qint64 size = 2'000'000;
    const QByteArray hash = writeRandomFile(m_files.filePath(name), size);
    us.hub->offerFile(peer.nick(), name, m_files.path() + u'/');
    QVERIFY2(peer.waitForFile(name, size, 30000), qPrintable(us.diagnostics() + peer.logText()));
    QCOMPARE(fileHash(peer.downloadFolder() + u'/' + name), hash);
}

// irssi asks us to listen for its chat: our answer, not an offer of our own,
// brings it in.
void TestDccPeers::passiveChatFromIrssi() {
    OurSide us;
    IrssiPeer peer;
    QVERIFY(peer.start(m_server.port(), QStringLiteral("irpc1"), Channel));
    QVERIFY(us.logIn(m_server.port(), QStringLiteral("zephpc1"), Channel));
    peer.command(QStringLiteral("/dcc chat -passive zephpc1"));
    QVERIFY2(peer.waitForEvent(QStringLiteral("connected CHAT zephpc1")),
             qPrintable(us.diagnostics() + peer.logText()));
    // irssi may see its connection complete before we have taken it.
    QVERIFY2(QTest::qWaitFor(
                 [&] { return us.dccChat(peer.nick()) && us.dccChat(peer.nick())->dccconn; }, 5000),
             qPrintable(us.diagnostics()));
    // irssi files the chat our answer opened under a second name ("zephpc12"),
    // its own offer staying behind under the first; either may carry the line.
    for (const QString& name : {QStringLiteral("zephpc1"), QStringLiteral("zephpc12")})
        peer.sayInChat(name, QStringLiteral("passive from irssi"));
    QVERIFY2(us.chatShows(peer.nick(), QStringLiteral("passive from irssi")),
             qPrintable(us.diagnostics() + peer.logText()));
    QVERIFY(us.type(peer.nick(), QStringLiteral("back over the passive chat")));
    QVERIFY2(peer.waitForChatLine(QStringLiteral("zephpc1"),
                                  QStringLiteral("back over the passive chat")),
             qPrintable(us.diagnostics() + peer.logText()));
}

// Our passive chat offer: irssi listens and answers with the token; we
// connect there.
void TestDccPeers::passiveChatToIrssi() {
    OurSide us;
    us.settings.dcc.passive = true;
    IrssiPeer peer;
    QVERIFY(peer.start(m_server.port(), QStringLiteral("irpc2"), Channel));
    QVERIFY(us.logIn(m_server.port(), QStringLiteral("zephpc2"), Channel));
    us.hub->offerChat(peer.nick());
    QVERIFY2(QTest::qWaitFor([&] { return us.dccChat(peer.nick()) != nullptr; }, 15000),
             qPrintable(us.diagnostics() + peer.logText()));
    QVERIFY(us.dccChat(peer.nick())->dccout);
    QVERIFY(us.type(peer.nick(), QStringLiteral("passive offer from us")));
    QVERIFY2(
        peer.waitForChatLine(QStringLiteral("zephpc2"), QStringLiteral("passive offer from us")),
        qPrintable(us.diagnostics() + peer.logText()));
    peer.sayInChat(QStringLiteral("zephpc2"), QStringLiteral("irssi answers"));
    QVERIFY2(us.chatShows(peer.nick(), QStringLiteral("irssi answers")),
             qPrintable(us.diagnostics() + peer.logText()));
}

// The peer says the trigger in the channel, gets the file-server chat with
// its greeting, and fetches a file with "get".
void TestDccPeers::fileServerForPeer() {
    OurSide us;
    QTemporaryDir root;
    // The greeting is read from fileserver/greet.txt under our home folder. The files served come
    // from a separate root folder.
    QVERIFY(QDir(us.home.path()).mkpath(QStringLiteral("fileserver")));
    QFile greeting(us.home.filePath(QStringLiteral("fileserver/greet.txt")));
    QVERIFY(greeting.open(QIODevice::WriteOnly) && greeting.write("Welcome to the files\r\n") > 0);
    greeting.close();
    const QString name = QStringLiteral("served.bin");
    const qint64 size = 2'500'000;
    const QByteArray hash = writeRandomFile(root.filePath(name), size);
    // The file server settings are set before startPeer, so they are in place when logIn builds
    // our side.
    us.settings.fileServer.on = true;
    us.settings.fileServer.root = root.path();
    const std::unique_ptr<PeerClient> peer = startPeer(us);
    QVERIFY(peer);
    const QString me = us.connection->defaultNick();

    // The trigger is said in the channel, not in a private message, and our side must answer it
    // with a DCC chat.
    peer->command(QStringLiteral("/msg ") + Channel + QStringLiteral(" !FileServe"));
    QVERIFY2(peer->waitForChatLine(me, QStringLiteral("Welcome to the files")),
             qPrintable(us.diagnostics() + peer->logText()));
    // The "get" line is said in the file-server chat, and the file must then come over a DCC send.
    peer->sayInChat(me, QStringLiteral("get ") + name);
    QVERIFY2(peer->waitForFile(name, size, 30000), qPrintable(us.diagnostics() + peer->logText()));
    QCOMPARE(fileHash(peer->downloadFolder() + u'/' + name), hash);
}

void TestDccPeers::chatFromPeer() {
    OurSide us;
    const std::unique_ptr<PeerClient> peer = startPeer(us);
    QVERIFY(peer);
    const QString me = us.connection->defaultNick();
    // The peer offers the chat. Our side must then hold a DCC chat entry for the peer before any
    // line is said.
    peer->offerChat(me);
    QVERIFY2(QTest::qWaitFor([&] { return us.dccChat(peer->nick()) != nullptr; }, 15000),
             qPrintable(us.diagnostics()));
    peer->sayInChat(me, QStringLiteral("line from the peer"));
    QVERIFY2(us.chatShows(peer->nick(), QStringLiteral("line from the peer")),
             qPrintable(us.diagnostics() + peer->logText()));
    QVERIFY(us.type(peer->nick(), QStringLiteral("line from us")));
    QVERIFY2(peer->waitForChatLine(me, QStringLiteral("line from us")),
             qPrintable(us.diagnostics() + peer->logText()));
}

void TestDccPeers::chatToPeer() {
    OurSide us;
    const std::unique_ptr<PeerClient> peer = startPeer(us);
    QVERIFY(peer);
    const QString me = us.connection->defaultNick();
    // Our offer opens no chat entry by itself; the wait below ends only once the peer has
    // connected.
    us.hub->offerChat(peer->nick());
    // The chat opens when the peer connects.
    QVERIFY2(QTest::qWaitFor([&] { return us.dccChat(peer->nick()) != nullptr; }, 15000),
             qPrintable(us.diagnostics() + peer->logText()));
    QVERIFY(us.type(peer->nick(), QStringLiteral("offer from us")));
    QVERIFY2(peer->waitForChatLine(me, QStringLiteral("offer from us")),
             qPrintable(us.diagnostics() + peer->logText()));
    peer->sayInChat(me, QStringLiteral("answer from the peer"));
    QVERIFY2(us.chatShows(peer->nick(), QStringLiteral("answer from the peer")),
             qPrintable(us.diagnostics() + peer->logText()));
}

// QTEST_MAIN builds main() with the full application object.
QTEST_MAIN(TestDccPeers)
#include "tst_dcc_peers.moc"
