// Passive DCC chats: the side that offers asks the other to listen.
#include "dccchatfixture.h"

#include "dcc/dccoffer.h"

#include <QTcpServer>

namespace {

// Builds a server line as though nick had sent us a PRIVMSG whose text is enclosed in Mark, ready
// to replay through the fixture.
QString ctcpLine(const QString& nick, const QString& text) {
    return u':' + nick + QStringLiteral("!user@host.example PRIVMSG me :") + Mark + text + Mark;
}

// The fields of the last chat offer (or answer) we sent to nick.
QStringList lastChatOffer(const RecordingLink& link, const QString& nick) {
    // Walks the sent lines from newest back to the first one with this head, then drops the head
    // and the closing Mark and splits the rest at spaces: address, port and, for passive offers, a
    // token. If no line matches, an empty list is returned.
    const QString head = QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :") + Mark +
                         QStringLiteral("DCC CHAT chat ");
    for (qsizetype i = link.sent.size() - 1; i >= 0; --i)
        if (link.sent[i].startsWith(head))
            return link.sent[i].mid(head.size()).chopped(1).split(u' ');
    return {};
}

} // namespace

class TestDccChatPassive : public QObject {
    Q_OBJECT
private slots:
    void theirPassiveOffers_data();
    void theirPassiveOffers();
    void ourPassiveOffers_data();
    void ourPassiveOffers();
    void passiveOffersExpire();
};

// text is the offer bob sends; port 0 with a trailing token asks us to listen. A malformed token
// such as 7;7, or no token at all, drops the offer without a question, and answer -1 queues
// nothing. In the last row our own passive offer is pending, but 999 is not its token, so bob's
// line is asked about like an ordinary offer and refused.
void TestDccChatPassive::theirPassiveOffers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("answer"); // -1: none given
    QTest::addColumn<bool>("ourOfferFirst");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("listens");
    const QString passive = QStringLiteral("DCC CHAT chat 2130706433 0 77");
    const int accept = int(DccChatAnswer::Accept), reject = int(DccChatAnswer::Reject);
    QTest::newRow("accepted at the prompt") << passive << 2 << accept << false << true << true;
    QTest::newRow("accepted without prompt") << passive << 1 << -1 << false << false << true;
    QTest::newRow("refused") << passive << 2 << reject << false << true << false;
    QTest::newRow("chat offers ignored") << passive << 0 << -1 << false << false << false;
    QTest::newRow("malformed token")
        << "DCC CHAT chat 2130706433 0 7;7" << 2 << -1 << false << false << false;
    QTest::newRow("no token") << "DCC CHAT chat 2130706433 0" << 2 << -1 << false << false << false;
    // Not the answer to our passive offer: an ordinary offer of its own.
    QTest::newRow("reply with an unknown token")
        << "DCC CHAT chat 2130706433 5000 999" << 2 << reject << true << true << false;
}

// They ask us to listen: we answer with our address (the configured one),
// a port of our range and their token; their connection opens a chat that
// is theirs (lines in style 2, one event a read).
void TestDccChatPassive::theirPassiveOffers() {
    QFETCH(QString, text);
    QFETCH(int, action);
    QFETCH(int, answer);
    QFETCH(bool, ourOfferFirst);
    QFETCH(bool, asked);
    QFETCH(bool, listens);
    ChatFixture f;
    f.settings.dcc.chatinboundaction = action;
    f.settings.dcc.offeraddress = QStringLiteral("203.0.113.9");
    // ourOfferFirst puts us in passive mode and sends our own offer, so the row can check that
    // bob's reply is not matched to it.
    if (ourOfferFirst) {
        f.settings.dcc.passive = true;
        f.chats.requestdccchat(QStringLiteral("bob"), false);
    }
    // sentBefore shows that a refused or dropped offer sends nothing more.
    const qsizetype sentBefore = f.link.sent.size();
    f.replay(ctcpLine(QStringLiteral("bob"), text));
    if (answer >= 0) f.ui.dccChatAnswers.enqueue(DccChatAnswer(answer));
    f.ui.answerPending();
    QCOMPARE(f.ui.dccChatQuestions, asked ? QStringList{"bob"} : QStringList());
    if (!listens) {
        QCOMPARE(f.link.sent.size(), sentBefore);
        QCOMPARE(f.chats.listeningPorts(), QList<int>());
        QVERIFY(!f.dccChat(QStringLiteral("bob")));
        return;
    }
    const QStringList reply = lastChatOffer(f.link, QStringLiteral("bob"));
    QCOMPARE(reply, QStringList({"3405803785", QString::number(f.settings.dcc.portfirst), "77"}));
    QCOMPARE(f.chats.listeningPorts(), QList<int>{f.settings.dcc.portfirst});

    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, quint16(f.settings.dcc.portfirst));
    // Both the chat entry and its dccconn must be present once the peer has connected.
    QTRY_VERIFY(f.dccChat(QStringLiteral("bob")) && f.dccChat(QStringLiteral("bob"))->dccconn);
    Tpickeritem* chat = f.dccChat(QStringLiteral("bob"));
    // The status and first event are the same as for an ordinary offer that we accept.
    QCOMPARE(f.link.statuses, QStringList{QStringLiteral("bob has Requested a DCC Chat.")});
    QCOMPARE(f.link.events.first().name, QStringLiteral("A User is Requesting a DCC Chat"));
    peer.write("a\nb");
    QTRY_COMPARE(shownLines(chat), QStringList({"2<bob> a", "2<bob> b"}));
    QCOMPARE(f.link.eventTexts(QStringLiteral("Inbound Message")), QStringList{"a\nb"});
    QVERIFY(f.chats.sendToChat(*chat, "hello\n"));
    QTRY_COMPARE(peer.peek(64), QByteArray("hello\n"));
}

// An empty token means the reply reuses the token from our own offer. That reply must connect
// without a prompt whatever the action, the nick's case or file-server mode; an unknown token or a
// different nick is instead asked about as a new offer.
void TestDccChatPassive::ourPassiveOffers_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("token"); // empty: ours
    QTest::addColumn<bool>("fileserver");
    QTest::addColumn<bool>("firstAsked"); // the first reply was taken as a new offer
    QTest::newRow("answer connects without a prompt") << 2 << "bob"
                                                      << "" << false << false;
    QTest::newRow("answer while chat offers are ignored") << 0 << "bob"
                                                          << "" << false << false;
    QTest::newRow("nick in another case") << 2 << "BOB"
                                          << "" << false << false;
    QTest::newRow("file-server chat") << 2 << "bob"
                                      << "" << true << false;
    QTest::newRow("unknown token is a new offer") << 2 << "bob"
                                                  << "999" << false << true;
    QTest::newRow("another nick is a new offer") << 2 << "carol"
                                                 << "" << false << true;
}

// Our offer carries port 0 and a token and listens nowhere; the answer with
// that token is connected to, and the chat is ours (style 1, one event a line).
void TestDccChatPassive::ourPassiveOffers() {
    QFETCH(int, action);
    QFETCH(QString, from);
    QFETCH(QString, token);
    QFETCH(bool, fileserver);
    QFETCH(bool, firstAsked);
    ChatFixture f;
    RecordingFileServer server;
    f.chats.setFileServer(&server);
    f.settings.dcc.passive = true;
    f.settings.dcc.chatinboundaction = action;
    f.chats.requestdccchat(QStringLiteral("bob"), fileserver);
    const QStringList offer = lastChatOffer(f.link, QStringLiteral("bob"));
    QCOMPARE(offer.size(), 3);
    // Our passive offer names address 2130706433 and port 0, parses as a valid offer, and opens no
    // listener.
    QCOMPARE(offer.mid(0, 2), QStringList({"2130706433", "0"}));
    QVERIFY(parseChatOffer(QStringLiteral("DCC CHAT chat ") + offer.join(u' ')));
    QCOMPARE(f.chats.listeningPorts(), QList<int>());

    QTcpServer peerServer;
    QVERIFY(peerServer.listen(QHostAddress::LocalHost));
    // answer replays a chat offer from nick that points at peerServer and carries the token given
    // in with.
    const auto answer = [&](const QString& nick, const QString& with) {
        f.replay(ctcpLine(
            nick, chatOfferText(QStringLiteral("2130706433"), peerServer.serverPort(), with)));
    };
    answer(from, token.isEmpty() ? offer[2] : token);
    if (firstAsked) {
        QCOMPARE(f.ui.dccChatQuestions, QStringList{from});
        QCOMPARE(f.ui.answerPending(), 1); // refused
        // Our offer is still waiting for its answer.
        answer(QStringLiteral("bob"), offer[2]);
    }
    // A connection arriving at peerServer shows that the matching answer was connected to.
    QTRY_VERIFY(peerServer.hasPendingConnections());
    std::unique_ptr<QTcpSocket> peer(peerServer.nextPendingConnection());
    QTRY_VERIFY(f.dccChat(QStringLiteral("bob")) && f.dccChat(QStringLiteral("bob"))->dccout);
    // Only the mistaken first reply was asked about; the real answer connected without a prompt.
    QCOMPARE(f.ui.dccChatQuestions.size(), firstAsked ? 1 : 0);
    Tpickeritem* chat = f.dccChat(QStringLiteral("bob"));
    // started holds bob only when the offer was a file-server chat.
    QCOMPARE(server.started, fileserver ? QStringList{"bob"} : QStringList());

    peer->write("dir\nx\n");
    // Lines show in style 1 with one event per line, as on a chat that we offered.
    QTRY_COMPARE(shownLines(chat), QStringList({"1<bob> dir", "1<bob> x"}));
    QCOMPARE(f.link.eventTexts(QStringLiteral("Inbound Message")), QStringList({"dir", "x"}));
    QCOMPARE(server.commands, fileserver ? QStringList({"bob dir", "bob x"}) : QStringList());
    QVERIFY(f.chats.sendToChat(*chat, "hello\n"));
    QTRY_COMPARE(peer->peek(64), QByteArray("hello\n"));
    // Only one connection ever reached peerServer.
    QVERIFY(!peerServer.hasPendingConnections());
}

// Both kinds of pending passive chat go after the same time as other offers;
// an answer that comes later is an ordinary offer.
void TestDccChatPassive::passiveOffersExpire() {
    ChatFixture f;
    f.settings.dcc.passive = true;
    f.settings.dcc.chatinboundaction = 1;
    f.chats.requestdccchat(QStringLiteral("bob"), false);
    const QString token = lastChatOffer(f.link, QStringLiteral("bob")).value(2);
    // Action 1 accepts carol's passive offer at once, so we listen on the first port of the range;
    // bob's offer listens nowhere.
    f.replay(ctcpLine(QStringLiteral("carol"), QStringLiteral("DCC CHAT chat 2130706433 0 55")));
    QCOMPARE(f.chats.listeningPorts(), QList<int>{f.settings.dcc.portfirst});
    f.link.statuses.clear();

    // The boundary is the same as for other offers: at 345600 both survive, and one unit later
    // both expire with their status lines and the listener closes.
    f.clock += 345600;
    f.chats.expiredccpending();
    QCOMPARE(f.link.statuses, QStringList());
    f.clock += 1;
    f.chats.expiredccpending();
    QCOMPARE(f.link.statuses,
             QStringList({QStringLiteral("Gave up trying to setup DCC Chat with bob."),
                          QStringLiteral("carol Requested a DCC Chat but can't be found.")}));
    QCOMPARE(f.chats.listeningPorts(), QList<int>());
    QVERIFY(portFree(f.settings.dcc.portfirst));

    // With action 2, a late answer carrying our old token is treated as a new offer and asked
    // about.
    f.settings.dcc.chatinboundaction = 2;
    f.replay(
        ctcpLine(QStringLiteral("bob"), chatOfferText(QStringLiteral("2130706433"), 5000, token)));
    QCOMPARE(f.ui.dccChatQuestions, QStringList{"bob"});
}

QTEST_MAIN(TestDccChatPassive)
#include "tst_dcc_chatpassive.moc"
