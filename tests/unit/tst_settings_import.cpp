/*
 * Unit tests for importing settings from another client's folder. readImport reads the ini files
 * of one import source into an ImportedSettings, and applyImport merges that into the live user
 * settings, notify list and ServerList. applyImport returns the new server folder node, or null
 * when nothing usable was found, and in that case the live state must stay as it was. OtherClient
 * writes the other client's files into a temporary folder, and Live holds a known starting state
 * (one notify, one nick, one server folder) so each test can see what an import adds or keeps.
 */
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "settings/settingsimport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// Looks up a source by its entry text; qFatal ends the whole test run, so a misspelt entry stops
// every test rather than failing one.
const ImportSource& source(const QString& entry) {
    for (const ImportSource& s : importSources())
        if (s.entry == entry) return s;
    qFatal("no import source %s", qPrintable(entry));
}

// The other client's folder, its ini files written by each test.
struct OtherClient {
    // dir must stay declared above folder, which is initialised from dir.path().
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');
    // Without Truncate, but each test gets a new temporary folder, so no earlier text is left
    // behind.
    void write(const QString& name, const QString& text) const {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // Reads with the source whose entry text matches, from this object's folder.
    ImportedSettings read(const QString& entry) const { return readImport(source(entry), folder); }
};

// The live settings an import goes into.
struct Live {
    UserSettings user;
    // "keeper" is there from the start, so tests can check that an import appends to the list and
    // never clears it.
    QStringList notifies{QStringLiteral("keeper")};
    ServerList servers;
    Live() {
        // Starts with one top-level folder "Local" holding server "Home"; a tab's depth gives the
        // tree level.
        servers.parse(
            QStringLiteral("SERVER LIST\r\n\tLocal\r\n\t\tHome\r\n\t\t\tHOST: 127.0.0.1\r\n"
                           "\t\t\tPORT: 6667\r\n"));
        user.nicks = {QStringLiteral("mine")};
        user.name = QStringLiteral("Me Myself");
    }
    ServerNode* apply(const ImportedSettings& imported, const QString& entry) {
        // Returns the new folder node, or null when the import found nothing usable.
        return applyImport(imported, entry, user, notifies, servers);
    }
};

// For example, count 2 with the default key gives n0=Server 0SERVER:irc0.example:6667GROUP:01 and
// a matching n1 line for irc1.example.
QString serverLines(int count, const QString& key = QStringLiteral("n")) {
    QString text = QStringLiteral("[servers]\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1%2=Server %2SERVER:irc%2.example:6667GROUP:01\n").arg(key).arg(i);
    return text;
}

// The node's subtree as indented "text icon" lines.
QStringList shape(const ServerNode* node, int depth = 0) {
    // Depth-first, two spaces of indent per level, then the node text and its icon number, e.g. "
    // EFnet 30" for a node one level down.
    QStringList lines{QString(depth * 2, u' ') + node->text + u' ' + QString::number(node->icon)};
    for (const auto& child : node->children)
        lines += shape(child.get(), depth + 1);
    return lines;
}

} // namespace

class TestSettingsImport : public QObject {
    Q_OBJECT
private slots:
    void sourcesInListOrder();
    void parseMircServer_data();
    void parseMircServer();
    void mircServerFiles_data();
    void mircServerFiles();
    void mircNetworksShareAFolder();
    void mircNotify_data();
    void mircNotify();
    void mircIdentity_data();
    void mircIdentity();
    void failedImportChangesNothing_data();
    void failedImportChangesNothing();
    void importAddsToListsWithoutLosingAny();
    void oldRelease_data();
    void oldRelease();
    void serverMaster();
};

void TestSettingsImport::sourcesInListOrder() {
    QStringList entries;
    for (const ImportSource& s : importSources())
        entries << s.entry;
    // Mirc entries run from newest to oldest, ZephlinIRC entries from oldest to newest.
    QCOMPARE(entries, (QStringList{"Mirc 5.02", "Mirc 5.00", "Mirc 4.72", "Mirc 4.70", "Mirc 4.52",
                                   "Mirc 4.50", "Mirc 4.10", "ZephlinIRC 1.20", "ZephlinIRC 1.21",
                                   "ZephlinIRC 1.22", "ZephlinIRC 1.23", "ZephlinIRC 1.24"}));
}

void TestSettingsImport::parseMircServer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // The text is the value of one mIRC server line: an optional "network:" head, a description,
    // then SERVER:host:ports and an optional GROUP: tail.
    QTest::addColumn<QStringList>("parts"); // network, description, host, ports
    // With no colon in the head, the network is empty and the whole head is the description.
    QTest::newRow("no network: the head has a blank")
        << "Random EFnet serverSERVER:irc.efnet.net:6667GROUP:01" << true
        << QStringList{"", "Random EFnet server", "irc.efnet.net", "6667"};
    // The network is the text before the colon; the ports are kept as written, ranges and lists
    // included.
    QTest::newRow("network and a port list")
        << "EFnet: US, CA, LosAngelesSERVER:irc.west.net:6660-6669,7000GROUP:02" << true
        << QStringList{"EFnet", "US, CA, LosAngeles", "irc.west.net", "6660-6669,7000"};
    // Without a GROUP: tail the ports run to the end of the text, and the blank before SERVER: is
    // trimmed from the description.
    QTest::newRow("without a group")
        << "Undernet: EU, Random SERVER:eu.undernet.org:6667" << true
        << QStringList{"Undernet", "EU, Random", "eu.undernet.org", "6667"};
    // A host with no port part leaves the ports empty and still parses.
    QTest::newRow("without ports") << "Local serverSERVER:localhost" << true
                                   << QStringList{"", "Local server", "localhost", ""};
    QTest::newRow("no SERVER: mark") << "Just some text: here" << false << QStringList{};
    QTest::newRow("no colon at all") << "nothing" << false << QStringList{};
    // An empty host fails the parse even though the SERVER: mark is there.
    QTest::newRow("empty host") << "Broken oneSERVER::6667GROUP:01" << false << QStringList{};
}

void TestSettingsImport::parseMircServer() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, parts);
    ImportedServer server;
    QCOMPARE(zephlin::parseMircServer(text, server), ok);
    // After a failed parse the fields are not checked.
    if (!ok) return;
    QCOMPARE((QStringList{server.network, server.description, server.host, server.ports}), parts);
}

// Where each mIRC version keeps its servers.
void TestSettingsImport::mircServerFiles_data() {
    // "key" is the key prefix of the server lines and "servers" the count expected back.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("servers");
    QTest::newRow("5.02 reads servers.ini") << "Mirc 5.02"
                                            << "servers.ini"
                                            << "n" << 3;
    QTest::newRow("4.50 reads servers.ini") << "Mirc 4.50"
                                            << "servers.ini"
                                            << "n" << 3;
    QTest::newRow("4.52 reads mirc.ini") << "Mirc 4.52"
                                         << "mirc.ini"
                                         << "sv" << 3;
    QTest::newRow("4.10 reads mirc.ini") << "Mirc 4.10"
                                         << "mirc.ini"
                                         << "sv" << 3;
    // 4.10 reads only mirc.ini, so servers written to servers.ini are not found.
    QTest::newRow("4.10 ignores servers.ini") << "Mirc 4.10"
                                              << "servers.ini"
                                              << "n" << 0;
    // 5.00 reads only n keys, so the same lines under sv keys give nothing.
    QTest::newRow("5.00 ignores sv keys") << "Mirc 5.00"
                                          << "servers.ini"
                                          << "sv" << 0;
}

void TestSettingsImport::mircServerFiles() {
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(int, servers);
    OtherClient other;
    // mirc.ini also gets a [mirc] section with a nick ahead of the server lines.
    other.write(file, (file == QLatin1String("mirc.ini") ? QStringLiteral("[mirc]\nnick=zed\n")
                                                         : QString()) +
                          serverLines(3, key));
    const ImportedSettings imported = other.read(entry);
    QCOMPARE(int(imported.servers.size()), servers);
    // In these rows found() is true exactly when servers were read.
    QCOMPARE(imported.found(), servers > 0);
    if (servers == 0) return;
    QCOMPARE(imported.servers[2].host, QStringLiteral("irc2.example"));
    // Three lines were written, so the progress maximum is 3.
    QCOMPARE(imported.progressMaximum, 3);
}

void TestSettingsImport::mircNetworksShareAFolder() {
    OtherClient other;
    other.write(QStringLiteral("servers.ini"),
                QStringLiteral("[servers]\n"
                               "n0=EFnet: US, EastSERVER:irc.east.net:6667GROUP:01\n"
                               "n1=Random serverSERVER:irc.random.net:6667,7000GROUP:02\n"
                               "n2=EFnet: US, WestSERVER:irc.west.net:6660-6669GROUP:01\n"
                               "n3=garbage without the mark\n"
                               "n4=DALnet: Random serverSERVER:irc.dal.net:7000GROUP:03\n"
                               "n6=after the gap\n"));
    Live live;
    // A non-null result means the import succeeded.
    ServerNode* folder = live.apply(other.read(QStringLiteral("Mirc 5.02")), "Mirc 5.02");
    QVERIFY(folder);
    // After the last top-level node, selected.
    QCOMPARE(live.servers.topLevel().back().get(), folder);
    QCOMPARE(live.servers.selected(), folder);
    // Servers of one network share a network node made at its first appearance, so East and West
    // sit together under EFnet; a server without a network hangs straight off the folder; each
    // server holds HOST: and PORT: leaf nodes.
    QCOMPARE(shape(folder),
             (QStringList{"Imported Mirc 5.02 30", "  EFnet 30", "    US, East 32",
                          "      HOST: irc.east.net 33", "      PORT: 6667 33", "    US, West 32",
                          "      HOST: irc.west.net 33", "      PORT: 6660-6669 33",
                          "  Random server 32", "    HOST: irc.random.net 33",
                          "    PORT: 6667,7000 33", "  DALnet 30", "    Random server 32",
                          "      HOST: irc.dal.net 33", "      PORT: 7000 33"}));
    // The tree survives a save and a load.
    ServerList again;
    // Written out as text and parsed again, the tree gives two top-level nodes: Local and the
    // imported folder.
    QVERIFY(again.parse(live.servers.toText()));
    QCOMPARE(again.topLevel().size(), std::size_t(2));
}

void TestSettingsImport::mircNotify_data() {
    QTest::addColumn<QString>("notify");
    QTest::addColumn<QStringList>("imported");
    QString many;
    QStringList thirty;
    // Writes 31 notify entries, n0 to n30, but expects only the first 30 back.
    for (int i = 0; i < 31; ++i) {
        many += QStringLiteral("n%1=friend%1\n").arg(i);
        if (i < 30) thirty << QStringLiteral("friend%1").arg(i);
    }
    QTest::newRow("31 entries import 30") << many << thirty;
    // A " NOTE" and everything after it are cut from the entry.
    QTest::newRow("NOTE cut off") << "n0=ann NOTE my sister\nn1=bob\n" << QStringList{"ann", "bob"};
    // The first empty value ends the list, so carl after it is not read.
    QTest::newRow("first empty ends") << "n0=ann\nn1=\nn2=carl\n" << QStringList{"ann"};
    // Without n0 nothing at all is read.
    QTest::newRow("first key missing") << "n1=bob\n" << QStringList{};
}

void TestSettingsImport::mircNotify() {
    QFETCH(QString, notify);
    QFETCH(QStringList, imported);
    OtherClient other;
    other.write(QStringLiteral("mirc.ini"), QStringLiteral("[notify]\n") + notify);
    // One server is written so that the import has servers and succeeds.
    other.write(QStringLiteral("servers.ini"), serverLines(1));
    const ImportedSettings read = other.read(QStringLiteral("Mirc 4.72"));
    QCOMPARE(read.notifies, imported);
    Live live;
    live.apply(read, QStringLiteral("Mirc 4.72"));
    // Imported notifies are appended after those already in the list.
    QCOMPARE(live.notifies, QStringList{"keeper"} + imported);
}

void TestSettingsImport::mircIdentity_data() {
    QTest::addColumn<QString>("mirc");
    QTest::addColumn<QStringList>("identity"); // name, email, identd
    QTest::addColumn<QStringList>("nicks");
    QTest::addColumn<QString>("inUse");
    // The placeholder values in the file are treated as unset; name, nicks and the nick in use
    // keep their earlier values.
    QTest::newRow("defaults are not copied")
        << "[mirc]\nuser=YourName\nemail=YourEmail\nnick=YourNick1\nanick=YourNick2\n"
           "[ident]\nuserid=YourIdent\n"
        << QStringList{"Me Myself", "", ""} << QStringList{"mine"} << "Yournick";
    // "[Ident]" with a capital is read like "[ident]"; nick and anick both join the list, and nick
    // becomes the nick in use.
    QTest::newRow("everything set")
        << "[mirc]\nuser=Ann Bea\nemail=ann@example.org\nnick=annb\nanick=annb_\n"
           "[Ident]\nuserid=ab\n"
        << QStringList{"Ann Bea", "ann@example.org", "ab"} << QStringList{"annb", "annb_", "mine"}
        << "annb";
    QTest::newRow("empty values are not copied")
        << "[mirc]\nuser=\nnick=\n[ident]\nuserid=\n"
        << QStringList{"Me Myself", "", ""} << QStringList{"mine"} << "Yournick";
    // anick alone adds nothing and does not change the nick in use.
    QTest::newRow("alternative only")
        << "[mirc]\nanick=Mine\n"
        << QStringList{"Me Myself", "", ""} << QStringList{"mine"} << "Yournick";
}

void TestSettingsImport::mircIdentity() {
    QFETCH(QString, mirc);
    QFETCH(QStringList, identity);
    QFETCH(QStringList, nicks);
    QFETCH(QString, inUse);
    OtherClient other;
    other.write(QStringLiteral("mirc.ini"), mirc);
    other.write(QStringLiteral("servers.ini"), serverLines(1));
    Live live;
    QVERIFY(live.apply(other.read(QStringLiteral("Mirc 5.00")), QStringLiteral("Mirc 5.00")));
    QCOMPARE((QStringList{live.user.name, live.user.email, live.user.identd}), identity);
    QCOMPARE(live.user.nicks, nicks);
    QCOMPARE(live.user.lastnick, inUse);
}

// Settings found without servers, or no settings at all: the import
// reports failure and the user's notify list, nicknames and identity stay.
void TestSettingsImport::failedImportChangesNothing_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty folder") << "Mirc 5.02"
                                  << ""
                                  << "";
    // mirc.ini has settings, but servers.ini written below starts at n1, so no server is found.
    QTest::newRow("mIRC first server key missing")
        << "Mirc 5.02"
        << "mirc.ini"
        << "[mirc]\nnick=other\nuser=Other\n[notify]\nn0=x\n";
    QTest::newRow("older release without servers") << "ZephlinIRC 1.22"
                                                   << "zephlinirc.ini"
                                                   << "[user]\nname=Other\ntopnick=1\n";
    QTest::newRow("older release, topserver not a number")
        << "ZephlinIRC 1.20"
        << "zephlinirc.ini"
        << "[servers]\ntopserver=lots\n0serverdescription=a\n0serverhostname=h\n";
    QTest::newRow("older release, empty folder") << "ZephlinIRC 1.23"
                                                 << ""
                                                 << "";
    QTest::newRow("server master, empty folder") << "ZephlinIRC 1.24"
                                                 << ""
                                                 << "";
}

void TestSettingsImport::failedImportChangesNothing() {
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(QString, text);
    OtherClient other;
    if (!file.isEmpty()) other.write(file, text);
    // Only this source reads servers.ini, and only rows with a file get the n1-only version.
    if (entry == QLatin1String("Mirc 5.02") && !file.isEmpty())
        other.write(QStringLiteral("servers.ini"),
                    QStringLiteral("[servers]\nn1=late oneSERVER:h:1\n"));
    const ImportedSettings imported = other.read(entry);
    QVERIFY(!imported.found());
    Live live;
    const std::size_t tops = live.servers.topLevel().size();
    // A failed import returns null and must change neither the server tree nor any list or name.
    QVERIFY(!live.apply(imported, entry));
    QCOMPARE(live.servers.topLevel().size(), tops);
    QCOMPARE(live.notifies, QStringList{"keeper"});
    QCOMPARE(live.user.nicks, QStringList{"mine"});
    QCOMPARE(live.user.name, QStringLiteral("Me Myself"));
    QCOMPARE(live.user.lastnick, QStringLiteral("Yournick"));
}

void TestSettingsImport::importAddsToListsWithoutLosingAny() {
    OtherClient other;
    other.write(
        QStringLiteral("mirc.ini"),
        QStringLiteral("[mirc]\nnick=MINE\nanick=zed\n[notify]\nn0=KEEPER\nn1=newfriend\n"));
    other.write(QStringLiteral("servers.ini"), serverLines(2));
    Live live;
    live.user.nicks = {QStringLiteral("alpha"), QStringLiteral("mine")};
    QVERIFY(live.apply(other.read(QStringLiteral("Mirc 5.02")), QStringLiteral("Mirc 5.02")));
    // A case-insensitive duplicate is not added again; only newfriend joins the list.
    QCOMPARE(live.notifies, (QStringList{"keeper", "newfriend"}));
    // MINE matches the existing "mine" and is not added again, but it still becomes the nick in
    // use with its own case.
    QCOMPARE(live.user.nicks, (QStringList{"alpha", "mine", "zed"}));
    QCOMPARE(live.user.lastnick, QStringLiteral("MINE"));
    // A second import adds a second folder; the first stays.
    QVERIFY(live.apply(other.read(QStringLiteral("Mirc 5.02")), QStringLiteral("Mirc 5.02")));
    QCOMPARE(live.servers.topLevel().size(), std::size_t(3));
    // Servers without a network are direct children of the folder, two per import here.
    QCOMPARE(live.servers.topLevel()[1]->children.size(), std::size_t(2));
}

void TestSettingsImport::oldRelease_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("notifies");
    QTest::addColumn<QStringList>("nicks");
    QTest::addColumn<QString>("inUse");
    // Each server is given as description|host|ports, as read from the imported folder's children.
    QTest::addColumn<QStringList>("servers"); // description|host|ports
    // topserver=2 with entry 1 absent: the gap is skipped, and entry 2 has no port key.
    const QString twoServers = QStringLiteral(
        "[Servers]\ntopserver=2\n0serverdescription=Home\n0serverhostname=127.0.0.1\n"
        "0serverport=6667\n2serverdescription=Far\n2serverhostname=far.example\n");
    // Without a NOTIFY section the import still appends "Nick" to the notify list; a missing port
    // reads as "endofini".
    QTest::newRow("no NOTIFY section still gives Nick")
        << twoServers << QStringList{"keeper", "Nick"} << QStringList{"mine"} << "Yournick"
        << QStringList{"Home|127.0.0.1|6667", "Far|far.example|endofini"};
    // topnotify=1 reads notify0 and notify1; topnick=0 reads no nicks, so nick0=zz is not added.
    QTest::newRow("topnick 0 leaves the nicknames")
        << "[NOTIFY]\ntopnotify=1\nnotify0=ann\nnotify1=bob\n[user]\ntopnick=0\nnick0=zz\n" +
               twoServers
        << QStringList{"keeper", "ann", "bob"} << QStringList{"mine"} << "Yournick"
        << QStringList{"Home|127.0.0.1|6667", "Far|far.example|endofini"};
    // nick1 is absent and comes in as "Nick", nick0 becomes the nick in use, and name and identd
    // are taken over; in these rows the expected nick lists run in case-insensitive alphabetical
    // order.
    QTest::newRow("topnick 2, a key missing")
        << "[user]\ntopnick=2\nnick0=first\nnick2=third\nname=Old Name\nuseridentdid=oi\n" +
               twoServers
        << QStringList{"keeper", "Nick"} << QStringList{"first", "mine", "Nick", "third"} << "first"
        << QStringList{"Home|127.0.0.1|6667", "Far|far.example|endofini"};
    // A negative topnick reads no nick keys but adds "YourNick" and makes it the nick in use.
    QTest::newRow("negative topnick")
        << "[user]\ntopnick=-3\n" + twoServers << QStringList{"keeper", "Nick"}
        << QStringList{"mine", "YourNick"} << "YourNick"
        << QStringList{"Home|127.0.0.1|6667", "Far|far.example|endofini"};
}

void TestSettingsImport::oldRelease() {
    QFETCH(QString, ini);
    QFETCH(QStringList, notifies);
    QFETCH(QStringList, nicks);
    QFETCH(QString, inUse);
    QFETCH(QStringList, servers);
    OtherClient other;
    other.write(QStringLiteral("zephlinirc.ini"), ini);
    Live live;
    ServerNode* folder = live.apply(other.read(QStringLiteral("ZephlinIRC 1.21")),
                                    QStringLiteral("ZephlinIRC 1.21"));
    QVERIFY(folder);
    // The folder is named "Imported " followed by the source's entry text.
    QCOMPARE(folder->text, QStringLiteral("Imported ZephlinIRC 1.21"));
    QCOMPARE(live.notifies, notifies);
    QCOMPARE(live.user.nicks, nicks);
    QCOMPARE(live.user.lastnick, inUse);
    QStringList got;
    for (const auto& server : folder->children)
        got << server->text + u'|' + ServerList::hostOf(server.get()) + u'|' +
                   ServerList::portOf(server.get());
    QCOMPARE(got, servers);
    // Only the row that sets a name also checks the name and identd taken over.
    if (ini.contains(QLatin1String("Old Name"))) {
        QCOMPARE(live.user.name, QStringLiteral("Old Name"));
        QCOMPARE(live.user.identd, QStringLiteral("oi"));
    }
}

void TestSettingsImport::serverMaster() {
    OtherClient other;
    // The [servers] section of zephlinirc.ini has to be ignored by this source; only its notify
    // list is used.
    other.write(QStringLiteral("zephlinirc.ini"),
                QStringLiteral("[notify]\ntopnotify=0\nnotify0=pal\n[servers]\ntopserver=9\n"
                               "0serverdescription=Ignored\n0serverhostname=ignored\n"));
    other.write(QStringLiteral("servmstr.ini"),
                QStringLiteral("[Servers]\ntopserver=4\n0server=Home|127.0.0.1|x|6667|extra\n"
                               "1server=Short|only.host\n2server=alone\n"
                               "3server=Net|irc.net|y|6660-6669\n5server=past the end|h|z|1\n"));
    const ImportedSettings imported = other.read(QStringLiteral("ZephlinIRC 1.24"));
    // The progress maximum is the topserver value, 4.
    QCOMPARE(imported.progressMaximum, 4);
    QCOMPARE(imported.notifies, QStringList{"pal"});
    QStringList got;
    for (const ImportedServer& s : imported.servers)
        got << s.description + u'|' + s.host + u'|' + s.ports;
    // "alone" has no host and is dropped, entry 4 is absent, and entry 5 lies past topserver, so
    // three servers remain; "Short" lacks ports and keeps them empty.
    QCOMPARE(got,
             (QStringList{"Home|127.0.0.1|6667", "Short|only.host|", "Net|irc.net|6660-6669"}));
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestSettingsImport)
#include "tst_settings_import.moc"
