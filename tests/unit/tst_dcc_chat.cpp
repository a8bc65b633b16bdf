/*
 * Exercises the DCC chat code through a ChatFixture that records what goes out on the server link,
 * the status lines, events and prompt questions, and drives expiry with an injected clock. The
 * tests follow a chat from address and port choice, through outgoing offers and inbound offers
 * with their prompt queue, to the live socket, where framing, read batching and closing are
 * checked. Real loopback sockets and QTcpServer instances act as the peer, so checks that follow a
 * write poll with QTRY_ macros until the event loop delivers the bytes. Each test builds its own
 * fixture, so no state carries over between rows.
 */
#include "dccchatfixture.h"

#include "dcc/dccaddress.h"
#include "dcc/dccchatsockets.h"
#include "net/ctcp.h"

#include <QTcpServer>
#include <QTimer>

// Qt Test runs each private slot as a test, and a slot with a _data twin runs once for each row
// that the twin adds.
class TestDccChat : public QObject {
    Q_OBJECT
private slots:
    void addressNumbers_data();
    void addressNumbers();
    void portChoice_data();
    void portChoice();
    void listenFailure();
    void offerLines_data();
    void offerLines();
    void fileServerUsersAreLimited();
    void framingOnOfferedChat_data();
    void framingOnOfferedChat();
    void acceptedChatBothWays_data();
    void acceptedChatBothWays();
    void offeredChatBothWays_data();
    void offeredChatBothWays();
    void inboundOfferHandling_data();
    void inboundOfferHandling();
    void offersQueuedWhilePromptOpen();
    void promptAnswers_data();
    void promptAnswers();
    void droppedReplayDoesNotStrandQueue();
    void expiryOnInjectedClock();
    void floodIsReadInBatches();
    void chatClosedByHandlerStopsReading();
    void fileServerHooks();
};

void TestDccChat::addressNumbers_data() {
    QTest::addColumn<QString>("dotted");
    QTest::addColumn<QString>("number");
    QTest::newRow("private") << "192.168.1.10"
                             << "3232235786";
    QTest::newRow("loopback") << "127.0.0.1"
                              << "2130706433";
    QTest::newRow("zero") << "0.0.0.0"
                          << "0";
    QTest::newRow("top of 32 bits") << "255.255.255.255"
                                    << "4294967295";
    QTest::newRow("ten") << "10.0.0.1"
                         << "167772161";
}

void TestDccChat::addressNumbers() {
    QFETCH(QString, dotted);
    QFETCH(QString, number);
    // Conversion must hold both ways, and hostFromOfferAddress must give the same dotted text as
    // numberToDotted for a numeric offer field.
    QCOMPARE(addresstonumber(dotted), number);
    QCOMPARE(numberToDotted(number), dotted);
    QCOMPARE(hostFromOfferAddress(number), dotted);
    QCOMPARE(numberToDotted(addresstonumber(dotted)), dotted);
    // Not numbers: nothing to connect to.
    QCOMPARE(numberToDotted(QStringLiteral("abc")), QStringLiteral("-1"));
    // hostFromOfferAddress reports the same failure as an empty string, where numberToDotted gives
    // the text -1.
    QCOMPARE(hostFromOfferAddress(QStringLiteral("abc")), QString());
    // Only four-part addresses convert, so a three-part address yields an empty number.
    QCOMPARE(addresstonumber(QStringLiteral("1.2.3")), QString());
}

// before names what happens ahead of bob's offer, and offset is where bob's port lands relative to
// portfirst. A port stays taken while its offer is pending or its chat is open, and becomes
// reusable once the chat closes or the offer expires, so bob gets first+0 in those rows. A port
// bound by another program is skipped, which gives first+1.
void TestDccChat::portChoice_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("offset"); // from the first port of the range
    QTest::newRow("first offer") << "" << 0;
    QTest::newRow("second concurrent offer") << "offer" << 1;
    QTest::newRow("while the first chat is open") << "chat" << 1;
    QTest::newRow("after the first chat closed") << "closed chat" << 0;
    QTest::newRow("after the first offer expired") << "expired offer" << 0;
    QTest::newRow("first port held by another program") << "held" << 1;
}

void TestDccChat::portChoice() {
    QFETCH(QString, before);
    QFETCH(int, offset);
    ChatFixture f;
    // The default range starts at 1060, but the test reads the fixture's settings for the first
    // port rather than relying on that value.
    QCOMPARE(Settings().dcc.portfirst, 1060);
    const int first = f.settings.dcc.portfirst;
    QVERIFY(first > 0);
    // peer keeps the connected socket alive until the test returns, so a "chat" row still has its
    // chat open when bob asks; other binds the first port in the "held" row.
    std::unique_ptr<QTcpSocket> peer;
    QTcpServer other;
    if (before == QLatin1String("offer") || before == QLatin1String("expired offer"))
        f.chats.requestdccchat(QStringLiteral("alice"), false);
    // Both "chat" and "closed chat" end in chat, so both rows take alice's offer and connect to
    // it, which turns the offer into an open chat.
    if (before.endsWith(QLatin1String("chat"))) peer = f.takeOffer(QStringLiteral("alice"));
    if (before == QLatin1String("closed chat")) {
        f.registry.closedccchat(QStringLiteral("alice"));
        // The release of the listening port is polled for, because it may not happen at the moment
        // of the close call.
        QTRY_VERIFY(f.chats.listeningPorts().isEmpty());
    }
    if (before == QLatin1String("expired offer")) {
        // 345601 is one unit past 345600, the point that expiryOnInjectedClock shows a pending
        // offer still survives.
        f.clock += 345601;
        f.chats.expiredccpending();
    }
    // Binding the first port outside the chat code makes the port search move on to first+1.
    if (before == QLatin1String("held")) QVERIFY(other.listen(QHostAddress::Any, quint16(first)));

    f.chats.requestdccchat(QStringLiteral("bob"), false);
    // The port in bob's offer must also be one that the chat code reports it is listening on.
    QCOMPARE(f.offeredPort(), first + offset);
    QVERIFY(f.chats.listeningPorts().contains(first + offset));
}

// Every port of the range taken by another program: no offer goes out.
void TestDccChat::listenFailure() {
    ChatFixture f;
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::Any, quint16(f.settings.dcc.portfirst)));
    // With the range shrunk to the one held port, no port is free, so the listen fails before any
    // offer line is written.
    f.settings.dcc.portlast = f.settings.dcc.portfirst;
    f.chats.requestdccchat(QStringLiteral("bob"), false);
    // The request status is still written, followed by the failure line. Nothing is sent and no
    // port is left listening.
    QCOMPARE(f.link.statuses, QStringList({QStringLiteral("Requesting DCC Chat with bob...."),
                                           QStringLiteral("Unable to Connect to bob")}));
    QCOMPARE(f.link.sent, QStringList());
    QCOMPARE(f.chats.listeningPorts(), QList<int>());
}

void TestDccChat::offerLines_data() {
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("field");
    QTest::newRow("IPv4 local address") << "192.168.1.10"
                                        << ""
                                        << "192.168.1.10"
                                        << "3232235786";
    QTest::newRow("IPv6 local address as text") << "2001:db8::5"
                                                << ""
                                                << "2001:db8::5"
                                                << "2001:db8::5";
    QTest::newRow("configured address wins") << "10.0.0.2"
                                             << "203.0.113.9"
                                             << "203.0.113.9"
                                             << "3405803785";
}

void TestDccChat::offerLines() {
    QFETCH(QString, local);
    QFETCH(QString, configured);
    QFETCH(QString, shown);
    QFETCH(QString, field);
    ChatFixture f;
    f.link.local = local;
    f.settings.dcc.offeraddress = configured;
    f.chats.requestdccchat(QStringLiteral("bob"), false);
    const QString port = QString::number(f.settings.dcc.portfirst);
    // An offer is two lines: a readable NOTICE, then a PRIVMSG whose text is enclosed in Mark and
    // carries the chat type, the address field and the port.
    QCOMPARE(f.link.sent,
             QStringList({QStringLiteral("NOTICE bob :DCC Chat (") + shown + u')',
                          QStringLiteral("PRIVMSG bob :") + Mark +
                              QStringLiteral("DCC CHAT chat ") + field + u' ' + port + Mark}));
    QCOMPARE(f.link.statuses, QStringList{QStringLiteral("Requesting DCC Chat with bob....")});

    // Nothing to oneself, nor to a nick with a DCC chat open.
    f.link.sent.clear();
    // ME is our own nick in the fixture, so this request must send nothing.
    f.chats.requestdccchat(QStringLiteral("ME"), false);
    f.registry.opendccchat(QStringLiteral("carol"), QString());
    // The chat is registered as carol and requested as Carol, so the match on an open chat ignores
    // case.
    f.chats.requestdccchat(QStringLiteral("Carol"), false);
    QCOMPARE(f.link.sent, QStringList());
}

// "Max. Simultaneous Users" N lets N file-server chats be offered or open,
// then offers go out as plain chats.
void TestDccChat::fileServerUsersAreLimited() {
    ChatFixture f;
    f.settings.fileServer.maxUsers = 1;
    f.chats.requestdccchat(QStringLiteral("alice"), true);
    // A file-server request writes no status line, so the empty list shows that alice's offer went
    // out as a file-server chat.
    QCOMPARE(f.link.statuses, QStringList());
    f.chats.requestdccchat(QStringLiteral("bob"), true);
    // Alice's pending offer uses up maxUsers 1, so bob's request falls back to a plain chat, which
    // does write the request status.
    QCOMPARE(f.link.statuses, QStringList{QStringLiteral("Requesting DCC Chat with bob....")});

    // A connected file-server chat still counts.
    ChatFixture g;
    g.settings.fileServer.maxUsers = 1;
    g.chats.requestdccchat(QStringLiteral("alice"), true);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, quint16(g.offeredPort()));
    // Waiting until alice's chat exists makes the limit count an open chat rather than a pending
    // offer.
    QTRY_VERIFY(g.dccChat(QStringLiteral("alice")));
    g.chats.requestdccchat(QStringLiteral("bob"), true);
    QCOMPARE(g.link.statuses, QStringList{QStringLiteral("Requesting DCC Chat with bob....")});
}

// Offered chats split reads at LF only. A CR before the LF stays in the line, and an empty line
// between two LFs is kept. A trailing fragment with no LF is kept unless it is only whitespace, so
// "c" in the first row survives while " \r" in the last does not.
void TestDccChat::framingOnOfferedChat_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a LF b LF c") << QByteArray("a\nb\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("CR stays in the line") << QByteArray("x\r\ny\n") << QStringList{"x\r", "y"};
    QTest::newRow("empty line kept") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    QTest::newRow("blank fragment dropped") << QByteArray("a\n \r") << QStringList{"a"};
}

void TestDccChat::framingOnOfferedChat() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    ChatFixture f;
    auto peer = f.takeOffer(QStringLiteral("bob"));
    peer->write(bytes);
    // An offered chat raises one Inbound Message event per line, so the event texts equal the
    // split lines.
    QTRY_COMPARE(f.link.eventTexts(QStringLiteral("Inbound Message")), lines);
    QStringList shown;
    for (const QString& line : lines)
        shown << QStringLiteral("1<bob> ") + line;
    QCOMPARE(shownLines(f.dccChat(QStringLiteral("bob"))), shown);
}

// listenOn is where the peer listens, and field is how that address is written in their offer: a
// number for IPv4, text for IPv6.
void TestDccChat::acceptedChatBothWays_data() {
    QTest::addColumn<QString>("listenOn");
    QTest::addColumn<QString>("field");
    QTest::newRow("IPv4 number") << "127.0.0.1"
                                 << "2130706433";
    QTest::newRow("IPv6 text") << "::1"
                               << "::1";
}

// They offer, we accept: the peer's lines show in style 2, one event a read.
void TestDccChat::acceptedChatBothWays() {
    QFETCH(QString, listenOn);
    QFETCH(QString, field);
    ChatFixture f;
    // Across these tests, action 1 accepts an offer without asking, 2 prompts and 0 ignores it.
    f.settings.dcc.chatinboundaction = 1;
    QTcpServer peerServer;
    QVERIFY(peerServer.listen(QHostAddress(listenOn)));
    // f.offer feeds in an inbound chat offer from bob that names peerServer, and accepting it
    // makes the chat code connect out to that server.
    f.offer(QStringLiteral("bob"), field, QString::number(peerServer.serverPort()));
    QTRY_VERIFY(peerServer.hasPendingConnections());
    std::unique_ptr<QTcpSocket> peer(peerServer.nextPendingConnection());
    QTRY_VERIFY(f.dccChat(QStringLiteral("bob")));
    Tpickeritem* chat = f.dccChat(QStringLiteral("bob"));
    // dccout marks a chat that we connected out for, whereas the chat we offered in
    // offeredChatBothWays has dccserver set instead.
    QVERIFY(chat->dccout);
    QCOMPARE(f.link.statuses, QStringList{QStringLiteral("bob has Requested a DCC Chat.")});
    QCOMPARE(f.link.events.first().name, QStringLiteral("A User is Requesting a DCC Chat"));

    // Even without a trailing LF, the read shows as two lines, but the whole read is reported in a
    // single Inbound Message event.
    peer->write("a\nb");
    QTRY_COMPARE(shownLines(chat), QStringList({"2<bob> a", "2<bob> b"}));
    QCOMPARE(f.link.eventTexts(QStringLiteral("Inbound Message")), QStringList{"a\nb"});

    // sendToChat returns true while the peer is connected and false once it has gone, as the final
    // check shows.
    QVERIFY(f.chats.sendToChat(*chat, "hello\n"));
    QTRY_COMPARE(peer->peek(64), QByteArray("hello\n"));

    peer->disconnectFromHost();
    QTRY_COMPARE(shownLines(chat).last(), QStringLiteral("0DCC Chat has been Terminated."));
    QCOMPARE(f.link.events.last().name, QStringLiteral("DCC Chat has been terminated"));
    // The chat entry stays registered after it is terminated; only sending to it fails.
    QCOMPARE(f.dccChat(QStringLiteral("bob")), chat);
    QVERIFY(!f.chats.sendToChat(*chat, "gone\n"));
}

void TestDccChat::offeredChatBothWays_data() {
    QTest::addColumn<QString>("peerAddress");
    QTest::newRow("IPv4") << "127.0.0.1";
    QTest::newRow("IPv6") << "::1";
}

// We offer, they connect: their lines show in style 1, one event a line.
void TestDccChat::offeredChatBothWays() {
    QFETCH(QString, peerAddress);
    ChatFixture f;
    // Our local address is set to the peer's address, so the offer and its listener use the same
    // address family as the peer.
    f.link.local = peerAddress;
    auto peer = f.takeOffer(QStringLiteral("bob"), QHostAddress(peerAddress));
    Tpickeritem* chat = f.dccChat(QStringLiteral("bob"));
    // dccserver marks the chat as one that we offered and the peer connected to.
    QVERIFY(chat->dccserver);
    QVERIFY(f.chats.sendToChat(*chat, "hi bob\n"));
    QTRY_COMPARE(peer->peek(64), QByteArray("hi bob\n"));
    peer->write("hi me\n");
    QTRY_COMPARE(shownLines(chat), QStringList{"1<bob> hi me"});

    // The offer took its one peer; nobody else gets in on that port.
    QTcpSocket intruder;
    // A second connection to the offered port must end unconnected, because the listener has
    // already taken its single peer.
    intruder.connectToHost(QHostAddress(peerAddress), quint16(f.offeredPort()));
    QTRY_VERIFY(intruder.state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(f.registry.rowCount(), 6);

    peer->disconnectFromHost();
    QTRY_COMPARE(shownLines(chat).last(), QStringLiteral("0DCC Chat has been Terminated."));
    // The terminate event's arguments hold just the nick.
    QCOMPARE(f.link.events.last().args, QStringList{"bob"});
}

// Only the prompt row asks a question. Action 0 drops the offer, and an open chat with the nick
// (opened as Bob, offered as bob) blocks a new one. An address that is not a number, a port that
// is not a number and port 0 each get the offer dropped before any question is asked.
void TestDccChat::inboundOfferHandling_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("chatOpen");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("asked");
    QTest::newRow("prompt") << 2 << false << "2130706433"
                            << "5000" << true;
    QTest::newRow("ignore it") << 0 << false << "2130706433"
                               << "5000" << false;
    QTest::newRow("nick with an open DCC chat") << 2 << true << "2130706433"
                                                << "5000" << false;
    QTest::newRow("address not a number") << 2 << false << "abc"
                                          << "5000" << false;
    QTest::newRow("port not a number") << 2 << false << "2130706433"
                                       << "x" << false;
    QTest::newRow("port 0") << 2 << false << "2130706433"
                            << "0" << false;
}

void TestDccChat::inboundOfferHandling() {
    QFETCH(int, action);
    QFETCH(bool, chatOpen);
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(bool, asked);
    ChatFixture f;
    f.settings.dcc.chatinboundaction = action;
    if (chatOpen) f.registry.opendccchat(QStringLiteral("Bob"), QString());
    f.offer(QStringLiteral("bob"), address, port);
    // dccChatQuestions lists each nick the UI was asked about, and chatpromptopen says whether a
    // question is still waiting for an answer.
    QCOMPARE(f.ui.dccChatQuestions, asked ? QStringList{"bob"} : QStringList());
    QCOMPARE(f.chats.chatpromptopen(), asked);
}

// Offers that come while the question is open are asked in arrival order,
// each after the one before has been answered.
void TestDccChat::offersQueuedWhilePromptOpen() {
    ChatFixture f;
    f.settings.dcc.chatinboundaction = 2;
    f.offer(QStringLiteral("alice"), QStringLiteral("2130706433"), QStringLiteral("5001"));
    f.offer(QStringLiteral("bob"), QStringLiteral("2130706433"), QStringLiteral("5002"));
    f.offer(QStringLiteral("carol"), QStringLiteral("2130706433"), QStringLiteral("5003"));
    // Only alice is asked at first; bob and carol wait behind the open question.
    QCOMPARE(f.ui.dccChatQuestions, QStringList{"alice"});
    // answerPending works through the open question and each one asked after it, then returns how
    // many it answered: 3 here, one for each nick.
    QCOMPARE(f.ui.answerPending(), 3);
    QCOMPARE(f.ui.dccChatQuestions, QStringList({"alice", "bob", "carol"}));
    // The held offers come back through the link as redispatched offer lines in arrival order, and
    // that replay is how bob and carol reach the prompt.
    QCOMPARE(f.link.redispatched, QStringList({offerLine("bob", "2130706433", "5002"),
                                               offerLine("carol", "2130706433", "5003")}));
    QVERIFY(!f.chats.chatpromptopen());
}

// Only Accept connects. IgnoreUser also adds an ignore entry made of bob's nick and his user@host.
void TestDccChat::promptAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QStringList>("ignored");
    QTest::newRow("accept") << int(DccChatAnswer::Accept) << true << QStringList();
    QTest::newRow("reject") << int(DccChatAnswer::Reject) << false << QStringList();
    QTest::newRow("ignore this user")
        << int(DccChatAnswer::IgnoreUser) << false << QStringList{"bob user@host.example"};
}

void TestDccChat::promptAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, connects);
    QFETCH(QStringList, ignored);
    ChatFixture f;
    f.settings.dcc.chatinboundaction = 2;
    QTcpServer peerServer;
    QVERIFY(peerServer.listen(QHostAddress::LocalHost));
    f.offer(QStringLiteral("bob"), QStringLiteral("2130706433"),
            QString::number(peerServer.serverPort()));
    // The answer is queued before answerPending runs, so the open question takes it.
    f.ui.dccChatAnswers.enqueue(DccChatAnswer(answer));
    QCOMPARE(f.ui.answerPending(), 1);
    QCOMPARE(f.link.ignored, ignored);
    if (connects) {
        QTRY_VERIFY(f.dccChat(QStringLiteral("bob")));
        QVERIFY(peerServer.hasPendingConnections());
    } else {
        // A marker offer that connects shows the refused one never did.
        f.settings.dcc.chatinboundaction = 1;
        QTcpServer marker;
        QVERIFY(marker.listen(QHostAddress::LocalHost));
        f.offer(QStringLiteral("zed"), QStringLiteral("2130706433"),
                QString::number(marker.serverPort()));
        // By the time zed's chat exists, the event loop has run, so any connection bob's offer had
        // made would be waiting on peerServer.
        QTRY_VERIFY(f.dccChat(QStringLiteral("zed")));
        QVERIFY(!peerServer.hasPendingConnections());
        QVERIFY(!f.dccChat(QStringLiteral("bob")));
    }
}

// A queued offer that is dropped on its replay asks nothing; the ones after
// it must still be asked.
void TestDccChat::droppedReplayDoesNotStrandQueue() {
    ChatFixture f;
    f.settings.dcc.chatinboundaction = 2;
    f.offer(QStringLiteral("alice"), QStringLiteral("2130706433"), QStringLiteral("5001"));
    // Bob's address is not a number, so his offer is dropped when it is replayed and no question
    // is asked.
    f.offer(QStringLiteral("bob"), QStringLiteral("abc"), QStringLiteral("5002"));
    f.offer(QStringLiteral("carol"), QStringLiteral("2130706433"), QStringLiteral("5003"));
    f.ui.answerPending();
    QCOMPARE(f.ui.dccChatQuestions, QStringList({"alice", "carol"}));
    // Both bob's and carol's offers were redispatched, yet only carol's reached the prompt.
    QCOMPARE(f.link.redispatched.size(), 2);
}

// Expiry reads the fixture's clock, so adding to f.clock and then calling expiredccpending moves
// time forward without any waiting.
void TestDccChat::expiryOnInjectedClock() {
    ChatFixture f;
    f.chats.requestdccchat(QStringLiteral("bob"), false);
    // Nothing listens there: the attempt only ends by expiry.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString deadPort = QString::number(closed.serverPort());
    closed.close();
    // The connection to the closed port never completes, so carol's accepted offer stays pending.
    f.chats.acceptdccchat(QStringLiteral("carol"), QStringLiteral("127.0.0.1"), deadPort);
    // Clearing here means only the lines written by expiry are checked.
    f.link.statuses.clear();

    // At exactly 345600 units nothing expires: bob's listener stays up and no status is written.
    f.clock += 345600;
    f.chats.expiredccpending();
    QCOMPARE(f.link.statuses, QStringList());
    QCOMPARE(f.chats.listeningPorts().size(), 1);

    // One more unit expires both attempts, bob's offer together with its listener and carol's
    // outgoing attempt, each with its own status line.
    f.clock += 1;
    f.chats.expiredccpending();
    QCOMPARE(f.link.statuses,
             QStringList({QStringLiteral("Gave up trying to setup DCC Chat with bob."),
                          QStringLiteral("carol Requested a DCC Chat but can't be found.")}));
    QCOMPARE(f.chats.listeningPorts(), QList<int>());
    // The port is free again for the system too.
    QVERIFY(portFree(f.settings.dcc.portfirst));

    // Later passes find nothing left, so no further status lines are added.
    f.clock += 1'000'000;
    f.chats.expiredccpending();
    QCOMPARE(f.link.statuses.size(), 2);
}

// 200,000 lines in one go: handled in batches, with other timers getting
// turns between them, and never more than a bounded amount held unsplit.
void TestDccChat::floodIsReadInBatches() {
    ChatFixture f;
    // Every clock check ends the batch: at most two checks' worth of lines
    // (32 each) run without a turn for others.
    f.chats.setReadBatchMs(0);
    auto peer = f.takeOffer(QStringLiteral("bob"));
    constexpr int Lines = 200000;
    QByteArray flood;
    for (int i = 0; i < Lines; ++i)
        flood += "line " + QByteArray::number(i) + '\n';

    int ticks = 0, sinceTick = 0, longestRun = 0, events = 0;
    // A zero-interval timer fires whenever the event loop gets a turn and resets sinceTick, so
    // sinceTick counts the lines handled since the loop last ran.
    QTimer other;
    other.setInterval(0);
    QObject::connect(&other, &QTimer::timeout, [&] {
        ++ticks;
        sinceTick = 0;
    });
    other.start();
    QString last;
    // onEvent sees every recorded event; only Inbound Message counts here, and its args[1] holds
    // the line text.
    f.link.onEvent = [&](const RecordingLink::Event& event) {
        if (event.name != QLatin1String("Inbound Message")) return;
        longestRun = qMax(longestRun, ++sinceTick);
        last = event.args.value(1);
        ++events;
    };
    peer->write(flood);
    // 120000 ms is the polling limit for all 200000 events to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(events, Lines, 120000);
    QCOMPARE(last, QStringLiteral("line 199999"));
    // 64 is the bound from the comment above: two clock checks of 32 lines each.
    QVERIFY2(longestRun <= 64, qPrintable(QString::number(longestRun)));
    // Both the timer ticks and the read batches must be at least 200000/64 = 3125, which matches
    // no more than 64 lines between turns.
    QVERIFY(ticks >= Lines / 64);
    QVERIFY(f.chats.readBatches() >= Lines / 64);
    // 192*1024 = 196608 bytes is the limit on unsplit data held at one time.
    QVERIFY2(f.chats.peakReadBuffer() <= 192 * 1024,
             qPrintable(QString::number(f.chats.peakReadBuffer())));
    QCOMPARE(f.dccChat(QStringLiteral("bob"))->chattext->linecount(), qsizetype(Lines));
}

// A handler that closes the chat mid-batch ends the reading there.
void TestDccChat::chatClosedByHandlerStopsReading() {
    ChatFixture f;
    auto peer = f.takeOffer(QStringLiteral("bob"));
    int events = 0;
    f.link.onEvent = [&](const RecordingLink::Event& event) {
        // The close happens inside the second event, so "three" and "four" must raise no events
        // even though they arrived in the same read.
        if (event.name == QLatin1String("Inbound Message") && ++events == 2)
            f.registry.closedccchat(QStringLiteral("bob"));
    };
    peer->write("one\ntwo\nthree\nfour\n");
    QTRY_VERIFY(!f.dccChat(QStringLiteral("bob")));
    // The peer sees the connection drop, and the listening port is then released as well.
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(events, 2);
    QTRY_VERIFY(f.chats.listeningPorts().isEmpty());
}

// A file-server chat hands its traffic to the server given to setFileServer: started gets the nick
// on connect, and commands gets the nick plus each line.
void TestDccChat::fileServerHooks() {
    ChatFixture f;
    RecordingFileServer server;
    f.chats.setFileServer(&server);
    f.chats.requestdccchat(QStringLiteral("bob"), true);
    QCOMPARE(f.link.statuses, QStringList());
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, quint16(f.offeredPort()));
    QTRY_COMPARE(server.started, QStringList{"bob"});
    peer.write("dir\r\nget x\n");
    // Commands are split at LF like any offered chat, so "dir\r" keeps its CR.
    QTRY_COMPARE(server.commands, QStringList({"bob dir\r", "bob get x"}));

    // A plain chat hands nothing to the file server.
    auto plain = f.takeOffer(QStringLiteral("carol"));
    plain->write("dir\n");
    // 3 events are two file-server lines plus carol's one, and commands staying at 2 shows that
    // carol's line never reached the file server.
    QTRY_COMPARE(f.link.eventTexts(QStringLiteral("Inbound Message")).size(), 3);
    QCOMPARE(server.commands.size(), 2);
}

QTEST_MAIN(TestDccChat)
#include "tst_dcc_chat.moc"
