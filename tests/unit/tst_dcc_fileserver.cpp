/*
 * Exercises a FileServer that answers dir, cd and get typed in a DCC chat. A fixture builds a real
 * root folder with subfolders, files and symlinks beside an outside folder, and records what the
 * server hands to its four callbacks: raw bytes for the peer, echoed lines, chat offers and file
 * sends. Settings fields changed after the server is built take effect on the next call, so each
 * test edits them before fileServerStart, fileServerCommand or fileServerTrigger. Replies are read
 * back by splitting the recorded bytes on LF. Expected paths use ROOT/ and REAL/ markers, filled
 * in once the temporary folders exist.
 */
#include "chats/chatregistry.h"
#include "dcc/dcclink.h"
#include "dcc/fileserver.h"
#include "settings/settings.h"
#include "support/recorders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// Records each status text and answers with the nick "me" and a loopback address.
// formatDccChatLine gives the "<nick> line" form that greeting() expects in the echoes, and the
// remaining overrides do nothing.
struct RecordingLink : DccLink {
    QStringList statuses;
    void sendLine(const QString&) override {}
    void setStatus(const QString& text) override { statuses << text; }
    QString defaultNick() const override { return QStringLiteral("me"); }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    void fireChatEvent(Tpickeritem*, const QString&, const QStringList&) override {}
    void ignoreUser(const QString&, const QString&) override {}
    void redispatch(const QString&) override {}
    QString formatDccChatLine(const QString& nick, const QString& line) override {
        return u'<' + nick + QStringLiteral("> ") + line;
    }
};

// Creates or truncates the file and writes the bytes; a failing QVERIFY here returns only from
// this helper, so the caller carries on and fails later on the missing content.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A home folder with a greeting, a root with folders, files and symlinks
// (one leading inside, two out), and a folder outside the root.
struct FileServerFixture {
    // The server's home folder: greetings are read from its fileserver subfolder.
    QTemporaryDir home;
    // Holds Root and outside as siblings, so outside lies beside the root rather than in it.
    QTemporaryDir place;
    QString root, outside;
    RecordingFrontEnd ui;
    RecordingLink link;
    Settings settings;
    // Members are built in declaration order, so ui and settings, and for the server also link and
    // home, must stay declared above the objects that take them.
    ChatRegistry registry{ui, settings.chats, QString()};
    FileServer server{link, settings, home.path()};
    Tpickeritem* chat = nullptr;
    // All bytes passed to the send action, run together; run() clears it, while echoes, offers and
    // sends keep growing for the fixture's life.
    QByteArray wire;
    QStringList echoes, offers, sends;

    FileServerFixture() {
        root = place.filePath(QStringLiteral("Root"));
        outside = place.filePath(QStringLiteral("outside"));
        QDir().mkpath(root + QStringLiteral("/Music/Live"));
        QDir().mkpath(root + QStringLiteral("/Docs"));
        QDir().mkpath(outside);
        QDir().mkpath(home.filePath(QStringLiteral("fileserver")));
        // Three bytes, so the listing shows "notes.txt - 3"; Song.MP3 gets five.
        writeFile(root + QStringLiteral("/notes.txt"), "abc");
        writeFile(root + QStringLiteral("/Music/Song.MP3"), "12345");
        writeFile(outside + QStringLiteral("/secret.txt"), "secret");
        // Three symlinks: escape points at the outside folder, leak.txt at the file in it, and
        // inner back at Music inside the root, so only inner may be followed.
        QFile::link(outside, root + QStringLiteral("/escape"));
        QFile::link(outside + QStringLiteral("/secret.txt"), root + QStringLiteral("/leak.txt"));
        QFile::link(root + QStringLiteral("/Music"), root + QStringLiteral("/inner"));
        settings.fileServer.root = root;
        settings.fileServer.on = true;
        registry.pickersetup();
        chat = registry.opendccchat(QStringLiteral("bob"), QString());
        // The four callbacks, in order: bytes for the peer (true reports them sent), an echo line,
        // an offer by nick with the fileserver flag, and a file send. The send line is nick,
        // blank, folder and name run together, so "bob REAL/Music/Song.MP3" shows the folder
        // arrives already ending in a separator.
        server.setActions(
            [this](Tpickeritem&, const QByteArray& bytes) {
                wire += bytes;
                return true;
            },
            [this](Tpickeritem&, const QString& text) { echoes << text; },
            [this](const QString& nick, bool fileserver) {
                offers << nick + (fileserver ? QStringLiteral(" fileserver") : QString());
            },
            [this](const QString& nick, const QString& name, const QString& folder) {
                sends << nick + u' ' + folder + name;
                return true;
            });
    }
    // The root as the server shows it, lower case with a final separator: /tmp/x/Root becomes
    // /tmp/x/root/.
    QString shownRoot() const { return root.toLower() + u'/'; }
    // The root with symlinks in the temporary path resolved, the form in which the send callback
    // receives folders.
    QString realRoot() const { return QFileInfo(root).canonicalFilePath(); }
    QStringList replies() const {
        // Every reply ends in LF, so split leaves an empty last piece, which removeLast drops; an
        // empty wire splits to one empty string and so yields an empty list.
        QStringList lines = QString::fromUtf8(wire).split(u'\n');
        lines.removeLast();
        return lines;
    }
    void greet(const QByteArray& text) {
        writeFile(home.filePath(QStringLiteral("fileserver/hello.txt")), text);
    }
    // Feeds each line as a chat command and returns only the replies to this batch, since the wire
    // is cleared first.
    QStringList run(const QStringList& lines) {
        wire.clear();
        for (const QString& line : lines)
            server.fileServerCommand(line, *chat);
        return replies();
    }
};

} // namespace

class TestDccFileServer : public QObject {
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
    void cdUpAtRoot_data();
    void cdUpAtRoot();
    void folderSwappedForSymlinkOut();
    void getLimit_data();
    void getLimit();
    void greeting_data();
    void greeting();
    void startWithoutGreetingOrRoot();
    void trigger_data();
    void trigger();
    void defaultRoot();

private:
    // Adds the get rows to the paths table; it must run from paths_data after the columns are
    // declared there.
    static void getRows();
};

void TestDccFileServer::paths_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("replies"); // "ROOT/" stands for the shown root
    QTest::addColumn<QStringList>("sends");   // "REAL/" for the real root
    // Folders first in brackets, then files with their sizes, all in lower case, and last the
    // current folder; escape and leak.txt lead out of the root and are not listed, while inner is.
    const QStringList rootListing{" [docs]", " [inner]", " [music]", " notes.txt - 3", "ROOT/"};
    QTest::newRow("DIR like dir") << QStringList{"DIR"} << rootListing << QStringList();
    QTest::newRow("dir") << QStringList{"dir"} << rootListing << QStringList();
    // Command words must match exactly: a trailing blank or CR gets no reply at all, not even an
    // error.
    QTest::newRow("dir with a trailing blank ignored")
        << QStringList{"dir "} << QStringList() << QStringList();
    QTest::newRow("dir with a trailing CR ignored")
        << QStringList{"dir\r"} << QStringList() << QStringList();
    // Each cd answers with the new folder; below the root the listing starts with [..].
    QTest::newRow("cd into a folder")
        << QStringList{"cd Music", "dir"}
        << QStringList{"ROOT/music/", " [..]", " [live]", " song.mp3 - 5", "ROOT/music/"}
        << QStringList();
    // Names match in any letter case and the reply is in lower case, yet the send carries the
    // spelling on disk.
    QTest::newRow("cd in other letter case, get keeps the real name")
        << QStringList{"CD MUSIC", "get SONG.mp3"} << QStringList{"ROOT/music/", "Sending song.mp3"}
        << QStringList{"bob REAL/Music/Song.MP3"};
    // "cd .." with a blank is looked up as a name and refused, unlike "cd.." which climbs; the
    // listing after it shows the root unchanged.
    QTest::newRow("cd .. refused")
        << QStringList{"cd ..", "dir"} << QStringList{"Can't find ..", " [docs]",        " [inner]",
                                                      " [music]",      " notes.txt - 3", "ROOT/"}
        << QStringList();
    // The refusal echoes the argument in lower case.
    QTest::newRow("cd ..\\x refused")
        << QStringList{"cd ..\\Music"} << QStringList{"Can't find ..\\music"} << QStringList();
    QTest::newRow("cd ../x refused")
        << QStringList{"cd ../outside"} << QStringList{"Can't find ../outside"} << QStringList();
    QTest::newRow("cd . refused") << QStringList{"cd ."} << QStringList{"Can't find ."}
                                  << QStringList();
    // A blank with no name still gets a refusal, whereas the bare "cd" in the last get row gets
    // nothing.
    QTest::newRow("cd with no name")
        << QStringList{"cd "} << QStringList{"Can't find "} << QStringList();
    QTest::newRow("cd to an absolute path refused")
        << QStringList{"cd /etc"} << QStringList{"Can't find /etc"} << QStringList();
    // The refused cd leaves the user at the root, where secret.txt does not exist.
    QTest::newRow("cd along a symlink out of the root refused")
        << QStringList{"cd escape", "get secret.txt"}
        << QStringList{"Can't find escape", "Can't find secret.txt"} << QStringList();
    // inner resolves inside the root, so it is entered and shown under its own link name.
    QTest::newRow("cd along a symlink inside the root")
        << QStringList{"cd inner", "cd..", "cd inner"}
        << QStringList{"ROOT/inner/", "ROOT/", "ROOT/inner/"} << QStringList();
    // Two climbs bring the user back to the root, and the last cd.. leaves him there.
    QTest::newRow("cd.. from two down")
        << QStringList{"cd music", "cd live", "cd..", "cd..", "cd.."}
        << QStringList{"ROOT/music/", "ROOT/music/live/", "ROOT/music/", "ROOT/", "ROOT/"}
        << QStringList();
    getRows();
}

// The rows about "get" (the columns are those of paths).
void TestDccFileServer::getRows() {
    // The send carries the real root and the name on disk.
    QTest::newRow("get a file") << QStringList{"get notes.txt"} << QStringList{"Sending notes.txt"}
                                << QStringList{"bob REAL/notes.txt"};
    QTest::newRow("get a folder refused")
        << QStringList{"get music"} << QStringList{"Can't find music"} << QStringList();
    QTest::newRow("get a symlink out of the root refused")
        << QStringList{"get leak.txt"} << QStringList{"Can't find leak.txt"} << QStringList();
    // get takes a bare name in the current folder; any separator is refused.
    QTest::newRow("get a path refused")
        << QStringList{"get music/song.mp3", "get ../outside/secret.txt"}
        << QStringList{"Can't find music/song.mp3", "Can't find ../outside/secret.txt"}
        << QStringList();
    // get looks only in the current folder, not in the folders above it.
    QTest::newRow("get a file of a folder above refused")
        << QStringList{"cd music", "get notes.txt"}
        << QStringList{"ROOT/music/", "Can't find notes.txt"} << QStringList();
    // Unknown words, a bare cd and a leading blank all get no reply.
    QTest::newRow("anything else ignored")
        << QStringList{"ls", "cd", " dir", "help"} << QStringList() << QStringList();
}

void TestDccFileServer::paths() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, sends);
    FileServerFixture f;
    // The markers are filled in here because the temporary paths exist only once the fixture is
    // built.
    replies.replaceInStrings(QStringLiteral("ROOT/"), f.shownRoot());
    sends.replaceInStrings(QStringLiteral("REAL/"), f.realRoot() + u'/');
    QCOMPARE(f.run(lines), replies);
    QCOMPARE(f.sends, sends);
}

void TestDccFileServer::cdUpAtRoot_data() {
    QTest::addColumn<QString>("typedRoot");
    QTest::newRow("root typed with its final separator") << "/";
    QTest::newRow("root typed without it") << "";
    QTest::newRow("root typed with blanks around") << "/  ";
}

// "cd.." at the root stays there whichever way the root was typed, and no
// number of them climbs above it.
void TestDccFileServer::cdUpAtRoot() {
    QFETCH(QString, typedRoot);
    FileServerFixture f;
    // The root is typed with two leading blanks plus the row's ending, e.g. "  <root>/  ", and
    // must still come out as shownRoot.
    f.settings.fileServer.root = QStringLiteral("  ") + f.root + typedRoot;
    f.greet("hi");
    // Starting with a greeting sets the chat's current folder, fservdir, to the shown root.
    f.server.fileServerStart(*f.chat);
    QCOMPARE(f.chat->fservdir, f.shownRoot());
    QCOMPARE(f.run({"cd..", "cd..", "cd.."}), QStringList(3, f.shownRoot()));
    // secret.txt and outside lie beside the root, not in it.
    QCOMPARE(f.run({"get secret.txt", "cd outside"}),
             QStringList({"Can't find secret.txt", "Can't find outside"}));
    QCOMPARE(f.run({"dir"}).last(), f.shownRoot());
}

// A folder the user stands in that turns into a way out sends him back to
// the root rather than through it.
void TestDccFileServer::folderSwappedForSymlinkOut() {
    FileServerFixture f;
    // docs is entered while it is still a real folder.
    QCOMPARE(f.run({"cd docs"}), QStringList{f.shownRoot() + QStringLiteral("docs/")});
    // Replacing Docs with a link to outside leaves the chat's current folder still naming docs.
    QVERIFY(QDir(f.root + QStringLiteral("/Docs")).removeRecursively());
    QVERIFY(QFile::link(f.outside, f.root + QStringLiteral("/Docs")));
    // The file behind the new link is not served.
    QCOMPARE(f.run({"get secret.txt"}), QStringList{"Can't find secret.txt"});
    // The listing's last line is the current folder, which is now the root.
    QCOMPARE(f.run({"dir"}).last(), f.shownRoot());
    QCOMPARE(f.sends, QStringList());
}

void TestDccFileServer::getLimit_data() {
    QTest::addColumn<int>("maxGets");
    QTest::newRow("one") << 1;
    QTest::newRow("three, the default") << 3;
}

// "Max. Gets per User" N serves N gets on a chat; the next is refused.
void TestDccFileServer::getLimit() {
    QFETCH(int, maxGets);
    FileServerFixture f;
    f.settings.fileServer.maxGets = maxGets;
    // A fresh Settings gives 3, the value the second row is named after.
    QCOMPARE(Settings().fileServer.maxGets, 3);
    // maxGets plus two gets: with 1, that makes one send and two refusals.
    const QStringList replies = f.run(QStringList(maxGets + 2, QStringLiteral("get notes.txt")));
    QStringList expected(maxGets, QStringLiteral("Sending notes.txt"));
    expected << QStringLiteral("File Limit Exceeded.") << QStringLiteral("File Limit Exceeded.");
    QCOMPARE(replies, expected);
    // Refused gets never reach the send callback.
    QCOMPARE(f.sends.size(), maxGets);
    // Another chat has gets of its own.
    Tpickeritem* other = f.registry.opendccchat(QStringLiteral("carol"), QString());
    f.server.fileServerCommand(QStringLiteral("get notes.txt"), *other);
    QCOMPARE(f.sends.size(), maxGets + 1);
}

void TestDccFileServer::greeting_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("three lines") << QByteArray("one\ntwo\nthree");
    QTest::newRow("three lines and a final line end") << QByteArray("one\ntwo\nthree\n");
    QTest::newRow("CR LF line ends") << QByteArray("one\r\ntwo\r\nthree\r\n");
}

// The greeting goes out as one block with LF ends and is echoed line by
// line; then the root and its listing follow.
void TestDccFileServer::greeting() {
    QFETCH(QByteArray, file);
    FileServerFixture f;
    f.greet(file);
    // later.txt exists, but while the greeting setting is left as built, hello.txt is the greeting
    // sent.
    writeFile(f.home.filePath(QStringLiteral("fileserver/later.txt")), "not this one");
    f.server.fileServerStart(*f.chat);
    // Whatever the file's line ends, the wire carries LF ends with no doubled final one, then the
    // root line and the listing; "one\r\ntwo\r\nthree\r\n" becomes "one\ntwo\nthree\n".
    QVERIFY(f.wire.startsWith("one\ntwo\nthree\n" + f.shownRoot().toUtf8() + "\n [docs]\n"));
    // Each line is echoed through formatDccChatLine with the link's nick "me".
    QCOMPARE(f.echoes.mid(0, 4),
             QStringList({"<me> one", "<me> two", "<me> three", "<me> " + f.shownRoot()}));
    // The listing after a greeting ends at the last file, with no closing folder line as dir has;
    // there are two blanks because listing lines start with one.
    QCOMPARE(f.echoes.last(), QStringLiteral("<me>  notes.txt - 3"));
    QCOMPARE(f.chat->fservdir, f.shownRoot());

    // The chosen greeting, never one from outside its folder.
    FileServerFixture g;
    g.greet("first");
    writeFile(g.home.filePath(QStringLiteral("fileserver/later.txt")), "chosen");
    // The greeting setting names a file within the fileserver folder.
    g.settings.fileServer.greeting = QStringLiteral("later.txt");
    g.server.fileServerStart(*g.chat);
    QVERIFY(g.wire.startsWith("chosen\n"));
    FileServerFixture h;
    h.greet("first");
    // A name that climbs out sends nothing at all: no greeting, no root and no listing.
    h.settings.fileServer.greeting = QStringLiteral("../../etc/hostname");
    h.server.fileServerStart(*h.chat);
    QCOMPARE(h.wire, QByteArray());
}

void TestDccFileServer::startWithoutGreetingOrRoot() {
    // No greeting file: nothing is sent; commands still start at the root.
    FileServerFixture f;
    f.server.fileServerStart(*f.chat);
    // Without a greeting, the root and the listing are not sent either.
    QCOMPARE(f.wire, QByteArray());
    // The chat still starts at the root, so cd works.
    QCOMPARE(f.run({"cd music"}), QStringList{f.shownRoot() + QStringLiteral("music/")});

    FileServerFixture g;
    g.greet("hello");
    // With a root that does not exist, the greeting still goes out, then the status below, and no
    // listing.
    g.settings.fileServer.root = g.place.filePath(QStringLiteral("missing"));
    g.server.fileServerStart(*g.chat);
    QCOMPARE(g.wire, QByteArray("hello\n"));
    QCOMPARE(g.link.statuses,
             QStringList{QStringLiteral("Can't start FileServer - Invalid Root Folder.")});
    // With no valid root, every command gets no reply.
    QCOMPARE(g.run({"dir", "get x", "cd music"}), QStringList());
}

void TestDccFileServer::trigger_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("offered");
    // The keyword matches in any letter case, and the setting is trimmed but the incoming text is
    // not; an empty keyword never matches.
    QTest::newRow("the keyword") << true << "!FileServe"
                                 << "!FileServe" << true;
    QTest::newRow("any letter case") << true << "!FileServe"
                                     << "!FILESERVE" << true;
    QTest::newRow("keyword typed with blanks") << true << " !files "
                                               << "!files" << true;
    QTest::newRow("server off") << false << "!FileServe"
                                << "!FileServe" << false;
    QTest::newRow("keyword inside a message") << true << "!FileServe"
                                              << "see !FileServe" << false;
    QTest::newRow("message with a blank after") << true << "!FileServe"
                                                << "!FileServe " << false;
    QTest::newRow("empty keyword") << true << ""
                                   << "" << false;
}

void TestDccFileServer::trigger() {
    QFETCH(bool, on);
    QFETCH(QString, trigger);
    QFETCH(QString, text);
    QFETCH(bool, offered);
    FileServerFixture f;
    f.settings.fileServer.on = on;
    f.settings.fileServer.trigger = trigger;
    // Only a message equal to the keyword calls the offer callback, with the fileserver flag set.
    f.server.fileServerTrigger(QStringLiteral("bob"), text);
    QCOMPARE(f.offers, offered ? QStringList{"bob fileserver"} : QStringList());
}

// The XDG Public folder when it exists, else an empty share/ in the home
// folder; never a system-wide folder.
void TestDccFileServer::defaultRoot() {
    QTemporaryDir home;
    // QDir::homePath is the real home, not the temporary one, so the test skips when a Public
    // folder exists there and removes the one it makes.
    const QString publicFolder = QDir::homePath() + QStringLiteral("/Public");
    if (QFileInfo::exists(publicFolder)) QSKIP("this HOME has a Public folder of its own");
    const QString share = home.filePath(QStringLiteral("share"));
    // With no Public folder, the root is share under the given home, created and left empty.
    QCOMPARE(FileServer::defaultRoot(home.path()), share);
    QVERIFY(QFileInfo(share).isDir());
    QCOMPARE(QDir(share).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    QVERIFY(QDir().mkpath(publicFolder));
    // Once Public exists under the real home, it is chosen over share.
    QCOMPARE(FileServer::defaultRoot(home.path()), publicFolder);
    QDir(publicFolder).removeRecursively();
}

QTEST_MAIN(TestDccFileServer)
#include "tst_dcc_fileserver.moc"
