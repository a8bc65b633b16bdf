// What another user can make the client do: invitations with auto-join,
// private chats that follow a nick change, the services' way past "ignore
// all private chats", and sound names that must stay in the sound folder.
#include "net/laterparts.h"
#include "support/dispatchharness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {
// Sound player double that records each requested path instead of playing it; acceptsSoundRequests
// answers with accepts, and playSound ignores its bool argument and only appends the path to
// played.
struct FolderSounds : SoundPlayer {
    QString folder;
    bool accepts = true;
    QStringList played;
    QString soundFolder() override { return folder; }
    bool acceptsSoundRequests() override { return accepts; }
    void playSound(bool, const QString& path) override { played << path; }
};

// DCC double in which only sendfile records anything: each call appends "nick path" to files, so a
// test can compare what was served. Every other offer handler does nothing.
struct SentFiles : DccOffers {
    QStringList files;
    void handlefileoffer(const QString&, const QString&, const QString&, const QString&) override {}
    void handleresumeaccept(const QString&, const QString&) override {}
    void handlechatoffer(const QString&, const QString&, const QString&) override {}
    void handleresumerequest(const QString&, const QString&) override {}
    void sendfile(const QString& nick, const QString& path) override { files << nick + " " + path; }
    void fileServerTrigger(const QString&, const QString&) override {}
};

// A sound folder "snd" with ding.wav, beside a file that must not be reached.
struct PeerFixture {
    // Temporary directory that holds both the sound folder and, one level above it, secret.wav,
    // which a name containing ".." would reach.
    QTemporaryDir dir;
    FolderSounds sounds;
    SentFiles dcc;
    // Built with nick "me"; its callback points the connection's sound and DCC services at this
    // fixture's doubles. sounds and dcc are declared before h, so they are already constructed
    // when h takes their addresses.
    DispatchHarness h{QStringLiteral("me"), true, [this](ConnectionServices& wired) {
                          wired.sounds = &sounds;
                          wired.dcc = &dcc;
                      }};
    PeerFixture() {
        // Creates snd first and then names it as the sound folder. The files below are left empty,
        // because only their existence matters.
        QDir(dir.path()).mkdir("snd");
        sounds.folder = dir.filePath("snd");
        // ding.wav inside the folder is the one playable sound. secret.wav lies beside the folder
        // and can only be named from inside it through "..".
        for (const QString& name : {QStringLiteral("snd/ding.wav"), QStringLiteral("secret.wav")}) {
            QFile file(dir.filePath(name));
            // A file that cannot be created only produces a warning, so the fixture is still
            // built.
            if (!file.open(QIODevice::WriteOnly)) qWarning("cannot create %s", qPrintable(name));
        }
        // Joins #c with me as operator and bob present. The clears that follow drop everything the
        // join recorded, so each test sees only the effects of its own lines.
        h.joined("#c", "@me bob");
        h.sent.clear();
        h.chats.written.clear();
        h.events.events.clear();
        h.ui.statuses.clear();
    }
    // Captions of the open chats in the order they were opened; #c always comes first, because the
    // constructor joined it.
    QStringList captions() {
        QStringList out;
        for (Tpickeritem* chat : h.chats.openChats())
            out << chat->caption;
        return out;
    }
};
} // namespace

class TestNetPeerPaths : public QObject {
    Q_OBJECT
private slots:
    void invitation_data();
    void invitation();
    void invitationJoinsOneChannelOnly_data();
    void invitationJoinsOneChannelOnly();
    void privateChatFollowsTheAddress_data();
    void privateChatFollowsTheAddress();
    void newNickWithItsOwnChatKeepsBoth();
    void servicesPassIgnoreAll_data();
    void servicesPassIgnoreAll();
    void soundNamesStayInTheFolder_data();
    void soundNamesStayInTheFolder();
};

// Each row gives the auto-join setting, the INVITE line, and the expected sent commands, status
// lines and event arguments. The event arguments are the channel followed by the inviter.
void TestNetPeerPaths::invitation_data() {
    QTest::addColumn<bool>("autoJoin");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("eventArgs");
    const QString invited = "bob has Invited you to #x.";
    QTest::newRow("auto-join off") << false << ":bob!u@h INVITE me :#x" << QStringList{}
                                   << QStringList{invited} << QStringList{"#x", "bob"};
    QTest::newRow("auto-join on") << true << ":bob!u@h INVITE me :#x" << QStringList{"JOIN #x"}
                                  << QStringList{invited, "Trying to Join #x."}
                                  << QStringList{"#x", "bob"};
    // The channel arrives as a plain middle parameter instead of a trailing ":" one, and must be
    // read and joined the same way.
    QTest::newRow("channel as a middle word")
        << true << ":bob!u@h INVITE me #x" << QStringList{"JOIN #x"}
        << QStringList{invited, "Trying to Join #x."} << QStringList{"#x", "bob"};
}

// Feeds one INVITE and checks that exactly one invitation event fires, with or without auto-join,
// and that the event is tied to no chat.
void TestNetPeerPaths::invitation() {
    QFETCH(bool, autoJoin);
    QFETCH(QString, line);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, eventArgs);
    PeerFixture f;
    // Set before recv, because the dispatcher reads the choice while it handles the line.
    f.h.settings.messages.joinOnInvite = autoJoin;
    f.h.recv(line);
    QCOMPARE(f.h.sent, sent);
    QCOMPARE(f.h.ui.statuses, statuses);
    QCOMPARE(f.h.events.names(), QStringList{"you receiving invitation to join a channel"});
    QCOMPARE(f.h.events.events.first().args, eventArgs);
    QVERIFY(!f.h.events.events.first().chat);
    // The chat opens when the server confirms the join, not before.
    QVERIFY(!f.h.channel("#x"));
}

// Channel values that would change what a JOIN does if passed straight through: "0", a
// comma-separated list, and a name that is not a channel.
void TestNetPeerPaths::invitationJoinsOneChannelOnly_data() {
    QTest::addColumn<QString>("channel");
    QTest::newRow("JOIN 0 leaves every channel") << "0";
    QTest::newRow("a list of channels") << "#a,#b";
    QTest::newRow("not a channel name") << "bob";
}

// The channel comes from whoever sent the INVITE; auto-join must not turn it
// into another command than joining that one channel.
void TestNetPeerPaths::invitationJoinsOneChannelOnly() {
    QFETCH(QString, channel);
    PeerFixture f;
    f.h.settings.messages.joinOnInvite = true;
    f.h.recv(":mallory!u@h INVITE me :" + channel);
    // value(0) gives an empty string instead of failing when there is no status at all.
    QCOMPARE(f.h.ui.statuses.value(0), "mallory has Invited you to " + channel + ".");
    QCOMPARE(f.h.sent, QStringList{});
    QVERIFY(f.h.channel("#c"));
}

// Columns: the incoming line, the captions afterwards, the private chat that must hold the
// message, every write as "chat: text", and the single event name.
void TestNetPeerPaths::privateChatFollowsTheAddress_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("into");
    QTest::addColumn<QStringList>("written"); // chat: text
    QTest::addColumn<QString>("event");
    // pal's chat was opened for p@h. newpal arrives from p@h, so the chat is renamed: a note is
    // written under the old name, and the message under the new one.
    QTest::newRow("same address, new nick")
        << ":newpal!p@h PRIVMSG me :hello" << QStringList{"#c", "newpal"} << "newpal"
        << QStringList{"pal: pal is now newpal.", "newpal: <newpal> hello"} << "Inbound Message";
    // The address comparison ignores case, so P@H counts as p@h and the chat follows.
    QTest::newRow("address in other letters")
        << ":newpal!P@H PRIVMSG me :hello" << QStringList{"#c", "newpal"} << "newpal"
        << QStringList{"pal: pal is now newpal.", "newpal: <newpal> hello"} << "Inbound Message";
    // PAL matches pal's chat by nick, ignoring case, even from another address. The chat keeps the
    // name "pal", and no rename note is written.
    QTest::newRow("same nick takes the new address")
        << ":PAL!other@h PRIVMSG me :hi" << QStringList{"#c", "pal"} << "pal"
        << QStringList{"pal: <PAL> hi"} << "Inbound Message";
    // q@h matches no open chat, so a second private chat is opened. That fires the request event
    // instead of "Inbound Message".
    QTest::newRow("other address opens a chat")
        << ":newpal!q@h PRIVMSG me :hello" << QStringList{"#c", "pal", "newpal"} << "newpal"
        << QStringList{"newpal: <newpal> hello"} << "A User is Requesting a Private Chat";
    // NickServ comes from pal's address p@h, yet it gets its own chat, while pal's chat stays open
    // under its old name.
    QTest::newRow("a service never takes the chat over")
        << ":NickServ!p@h PRIVMSG me :identify" << QStringList{"#c", "pal", "NickServ"}
        << "NickServ" << QStringList{"NickServ: <NickServ> identify"}
        << "A User is Requesting a Private Chat";
    // The literal is split so that "\x01" is not followed by "AC": both are hex digits and would
    // be read into the same escape.
    QTest::newRow("an action follows too")
        << ":newpal!p@h PRIVMSG me :\x01"
           "ACTION waves\x01"
        << QStringList{"#c", "newpal"} << "newpal"
        << QStringList{"pal: pal is now newpal.", "newpal: *newpal waves"} << "Inbound Message";
}

// Every row starts from a private chat for pal at p@h and then feeds a single line.
void TestNetPeerPaths::privateChatFollowsTheAddress() {
    QFETCH(QString, line);
    QFETCH(QStringList, captions);
    QFETCH(QString, into);
    QFETCH(QStringList, written);
    QFETCH(QString, event);
    PeerFixture f;
    f.h.registry.openprivate("pal", "p@h");
    f.h.recv(line);
    QCOMPARE(f.captions(), captions);
    // The chat must be found under its current name, and its nick must equal that name after any
    // rename.
    Tpickeritem* chat = f.h.registry.findprivate(into);
    QVERIFY(chat);
    QCOMPARE(chat->nick, into);
    // Each write as "chat: text", the chat named as it was at the time.
    QStringList writes;
    for (const RecordingChatActions::Written& w : f.h.chats.written)
        writes << w.chat + ": " + w.text;
    QCOMPARE(writes, written);
    // The chat's own text holds as many lines as were written under all its names. This shows that
    // the rename note and the message landed in the same window.
    QCOMPARE(chat->chattext->linecount(), written.size());
    QCOMPARE(f.h.events.names(), QStringList{event});
    // Only when pal's chat was renamed, leaving two captions, must the old name find nothing.
    if (into == "newpal" && captions.size() == 2) QVERIFY(!f.h.registry.findprivate("pal"));
}

// Two private chats, the second already with the new nick: the message goes
// there, and the first keeps its partner rather than becoming a second
// chat of the same name.
void TestNetPeerPaths::newNickWithItsOwnChatKeepsBoth() {
    // The message comes from p@h under the nick newpal, which already has its own chat at q@h. The
    // existing nick wins: pal's chat is neither renamed nor written to.
    PeerFixture f;
    f.h.registry.openprivate("pal", "p@h");
    f.h.registry.openprivate("newpal", "q@h");
    f.h.recv(":newpal!p@h PRIVMSG me :hello");
    QCOMPARE(f.captions(), (QStringList{"#c", "pal", "newpal"}));
    QCOMPARE(f.h.chats.linesIn("pal"), QStringList{});
    QCOMPARE(f.h.events.names(), QStringList{"Inbound Message"});
}

// Columns: the ignore-all setting, the sender's nick, and whether a private chat results. Service
// names match as whole nicks in any letter case, so "chanservx" stays ignored.
void TestNetPeerPaths::servicesPassIgnoreAll_data() {
    QTest::addColumn<bool>("ignoreAll");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("opened");
    QTest::newRow("ChanServ") << true << "ChanServ" << true;
    QTest::newRow("nickserv") << true << "nickserv" << true;
    QTest::newRow("NICKSERV") << true << "NICKSERV" << true;
    QTest::newRow("anyone else") << true << "bob" << false;
    QTest::newRow("a name beginning like a service") << true << "chanservx" << false;
    QTest::newRow("not ignoring") << false << "bob" << true;
}

// Checks that the chat exists, the line shown in it, the event, and the number of open chats: #c
// alone, or #c plus the new one.
void TestNetPeerPaths::servicesPassIgnoreAll() {
    QFETCH(bool, ignoreAll);
    QFETCH(QString, nick);
    QFETCH(bool, opened);
    PeerFixture f;
    f.h.settings.ignoreAllPrivateChats = ignoreAll;
    f.h.recv(":" + nick + "!s@services PRIVMSG me :note");
    QCOMPARE(f.h.registry.findprivate(nick) != nullptr, opened);
    QCOMPARE(f.h.chats.linesIn(nick), opened ? QStringList{"<" + nick + "> note"} : QStringList{});
    QCOMPARE(f.h.events.names(),
             opened ? QStringList{"A User is Requesting a Private Chat"} : QStringList{});
    QCOMPARE(f.captions().size(), opened ? 2 : 1);
}

// name is sent by bob as is. inFolder is the file expected inside snd, or empty when the name must
// be refused.
void TestNetPeerPaths::soundNamesStayInTheFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inFolder"); // the file played and sent; empty: none
    QTest::newRow("plain name") << "ding.wav"
                                << "ding.wav";
    // Blanks around the name are trimmed and letter case is ignored, so the request still finds
    // ding.wav.
    QTest::newRow("letter case and blanks") << " DING.WAV "
                                            << "ding.wav";
    QTest::newRow("parent folder") << "../secret.wav"
                                   << "";
    // The same escape written with a backslash is refused as well.
    QTest::newRow("backslashes") << "..\\secret.wav"
                                 << "";
    QTest::newRow("sub folder") << "x/../../secret.wav"
                                << "";
    QTest::newRow("absolute path") << "/etc/passwd"
                                   << "";
    QTest::newRow("dot dot") << ".."
                             << "";
    QTest::newRow("dot") << "."
                         << "";
    // Any ".." is refused, even where it names no folder.
    QTest::newRow("dots in a name") << "..ding.wav"
                                    << "";
}

// Played from CTCP SOUND in a channel, a private chat, and served on request.
void TestNetPeerPaths::soundNamesStayInTheFolder() {
    // Sends each name four ways: CTCP SOUND to the channel and privately, which should give two
    // plays, then "!me name" requests in the channel and privately, which should give two sends.
    QFETCH(QString, name);
    QFETCH(QString, inFolder);
    PeerFixture f;
    // bob's private chat must exist so that the private lines have a window to appear in.
    f.h.registry.openprivate("bob", "u@h");
    f.h.recv(":bob!u@h PRIVMSG #c :\x01SOUND " + name + "\x01");
    f.h.recv(":bob!u@h PRIVMSG me :\x01SOUND " + name + "\x01");
    f.h.recv(":bob!u@h PRIVMSG #c :!me " + name);
    f.h.recv(":bob!u@h PRIVMSG me :!me " + name);
    // expected is only compared when inFolder is not empty; otherwise the played list and the
    // served list must both stay empty.
    const QString expected = QDir(f.sounds.folder).filePath(inFolder);
    const QStringList played = inFolder.isEmpty() ? QStringList{} : QStringList{expected, expected};
    QCOMPARE(f.sounds.played, played);
    // Only a file that exists is served.
    const bool exists = !inFolder.isEmpty() && QFileInfo(expected).isFile();
    const QStringList served =
        exists ? QStringList{"bob " + expected, "bob " + expected} : QStringList{};
    QCOMPARE(f.dcc.files, served);
    // The line is shown as sent whatever the name.
    QCOMPARE(f.h.chats.linesIn("#c").first(), "*bob Plays " + name);
    QCOMPARE(f.h.chats.linesIn("bob").first(), "*bob Plays " + name);
}

QTEST_MAIN(TestNetPeerPaths)
#include "tst_net_peerpaths.moc"
