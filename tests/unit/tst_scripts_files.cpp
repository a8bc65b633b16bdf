/*
 * Unit tests for ScriptLibrary. Each test builds a temporary program folder, writes script files
 * (a [DATA] section with maxobject and numbered "tick,name" entries) and object files (a [DATA]
 * section with type and its keys), then drives the library. The checks cover the entry list, the
 * script and object files left on disk, and what a ScriptEngine fed with library.objects() sends
 * when a user joins. Each test makes its own ScriptFolder and library, so no state passes between
 * tests; greetingsOnJoin builds a new engine on every call and so sees the object list as it is at
 * that moment.
 */
#include "chats/pickeritem.h"
#include "scripts/scriptengine.h"
#include "scripts/scriptlibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// A program folder with scripts/ and scripts/objects/.
struct ScriptFolder {
    // Members are initialised in declaration order, so dir must stay above root, which reads
    // dir.path().
    QTemporaryDir dir;
    QString root = dir.path() + u'/';
    // mkpath also creates the parent scripts folder, so both levels exist before any write.
    ScriptFolder() { QDir().mkpath(root + QStringLiteral("scripts/objects")); }

    // Truncate lets a test rewrite a file it wrote before; a failed open fails the test and
    // returns from this helper only.
    void write(const QString& relative, const QString& text) const {
        QFile file(root + relative);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // With the ini writer's CR LF line ends as plain line feeds.
    QString read(const QString& relative) const {
        QFile file(root + relative);
        // A missing file reads as an empty string, so a comparison against expected text fails
        // instead of crashing.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll())
            .replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    // The name is given without extension; for example object("odd", "type=x\n") writes
    // scripts/objects/odd.obj holding "[DATA]\ntype=x\n".
    void object(const QString& name, const QString& keys) const {
        write(QStringLiteral("scripts/objects/") + name + QStringLiteral(".obj"),
              QStringLiteral("[DATA]\n") + keys);
    }
    // A complete channelautogreet object; with it ticked, a join makes the engine send "PRIVMSG
    // Joe :" followed by the message.
    void greeter(const QString& name, const QString& message) const {
        object(name, QStringLiteral("type=channelautogreet\nchannel=All\nmessage=%1\nsendto=0\n"
                                    "sendnicklist=\nsendas=0\n")
                         .arg(message));
    }
    // maxobject is the last index, not the count: two entries give maxobject=1 with keys 0 and 1,
    // and an empty list gives maxobject=-1.
    void script(const QString& name, const QStringList& entries) const {
        QString text = QStringLiteral("[DATA]\nmaxobject=%1\n").arg(entries.size() - 1);
        for (int i = 0; i < entries.size(); ++i)
            text += QStringLiteral("%1=%2\n").arg(i).arg(entries[i]);
        // Unlike object(), the name is used as given, extension included.
        write(QStringLiteral("scripts/") + name, text);
    }
};

// One string per entry, "+" for ticked and "-" for unticked, so a test compares order and ticks at
// once, e.g. {"+greet", "-quiet"}.
QStringList names(const ScriptLibrary& library) {
    QStringList out;
    for (const ScriptEntry& entry : library.entries())
        out << (entry.enabled ? QStringLiteral("+") : QStringLiteral("-")) + entry.name;
    return out;
}

// What a join makes the current object list send.
class SentLines : public ScriptActions {
public:
    // Only sent lines are kept; the other actions do nothing, and ownNick answers "Me".
    void sendLine(const QString& line) override { lines << line; }
    void writeChatLine(Tpickeritem&, const QString&, int) override {}
    QString ownNick() const override { return QStringLiteral("Me"); }
    void startKickbanWhois(const QString&, Tpickeritem&) override {}
    void offerFile(const QString&, const QString&, const QString&) override {}
    QStringList lines;
};

// The engine keeps pointers to sent and to the library's object list, so both must outlive the
// fired event; here both do.
QStringList greetingsOnJoin(const ScriptLibrary& library) {
    SentLines sent;
    ScriptEngine engine;
    engine.setActions(&sent);
    engine.setObjects(&library.objects());
    Tpickeritem chat;
    engine.fireChatEvent(&chat, QStringLiteral("a user is joining channel"),
                         {"Joe", "#chan", "joe@host"});
    return sent.lines;
}

} // namespace

class TestScriptFiles : public QObject {
    Q_OBJECT
private slots:
    void loadScript();
    void unsafeEntriesAreDropped();
    void loadAtStart_data();
    void loadAtStart();
    void missingKeysReadAsX();
    void saveScript();
    void createNewScript();
    void creationValues_data();
    void creationValues();
    void copyRule();
    void copyKeepsOtherObjectFiles();
    void copiesRunOut();
    void editObject();
    void renameAcrossScripts();
    void renameErrors_data();
    void renameErrors();
    void reorderChangesEngineOrder();
    void tickAndDelete();
    void onTextWords_data();
    void onTextWords();
};

// Entry 2 names a file that does not exist, entry 3 is missing, and entry 4 has a type the engine
// does not know.
void TestScriptFiles::loadScript() {
    ScriptFolder folder;
    folder.greeter("greet", "hello");
    folder.greeter("quiet", "unticked");
    folder.object("odd", "type=channelautotea\n");
    // Entry 3 is missing: it reads as "x" and names no object.
    folder.write("scripts/main.sct", "[DATA]\nmaxobject=5\n0=1,greet\n1=0,quiet\n2=1,gone\n"
                                     "4=1,odd\n5=1,greet\n");
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    QCOMPARE(library.currentScript(), QStringLiteral("main.sct"));
    QCOMPARE(library.labelText(), QStringLiteral("Current Script is: main.sct"));
    // "gone" and the missing entry 3 are left out of the list, while "odd" stays listed despite
    // its unknown type, and "greet" appears twice.
    QCOMPARE(names(library), (QStringList{"+greet", "-quiet", "+odd", "+greet"}));
    // The unticked and the unknown type take no part.
    QCOMPARE(library.objects().size(), std::size_t(2));
    // greet is listed twice and ticked both times, so a single join sends its message twice, once
    // for each entry.
    QCOMPARE(greetingsOnJoin(library), (QStringList{"PRIVMSG Joe :hello", "PRIVMSG Joe :hello"}));
    // The setting kept is the file name without its ".sct" ending.
    QCOMPARE(library.lastSetting(), QStringLiteral("main"));
}

void TestScriptFiles::unsafeEntriesAreDropped() {
    ScriptFolder folder;
    // scripts/objects/../escape.obj exists, but an entry is a name, not a path.
    folder.greeter("../escape", "outside");
    folder.greeter("inside", "inside");
    folder.script("main.sct", {"1,../escape", "1,inside"});
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    QCOMPARE(names(library), QStringList{"+inside"});
}

// "last" is the stored setting passed to loadAtStart and "file" is the script actually on disk;
// "loaded" says whether its one ticked object comes in.
void TestScriptFiles::loadAtStart_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("kept"); // the setting written back
    QTest::newRow("existing") << "main.sct"
                              << "main" << true << "main";
    // A name with dots of its own still gets ".sct" appended; "later.v2" finds later.v2.sct.
    QTest::newRow("dots in the name") << "later.v2.sct"
                                      << "later.v2" << true << "later.v2";
    // A setting that already ends in something other than ".sct" is used as the file name
    // unchanged.
    QTest::newRow("other ending") << "notes.txt"
                                  << "notes.txt" << true << "notes.txt";
    QTest::newRow("ending in capitals") << "MAIN.SCT"
                                        << "MAIN.SCT" << true << "MAIN.SCT";
    // The default setting is kept as it is even though no file by that name exists.
    QTest::newRow("default names no file") << "main.sct"
                                           << "0dsae" << false << "0dsae";
    // An empty setting and one reaching outside the scripts folder are both replaced by "0dsae"
    // rather than kept.
    QTest::newRow("empty") << "main.sct"
                           << "" << false << "0dsae";
    QTest::newRow("folder outside") << "main.sct"
                                    << "../scripts/main" << false << "0dsae";
}

void TestScriptFiles::loadAtStart() {
    QFETCH(QString, file);
    QFETCH(QString, last);
    QFETCH(bool, loaded);
    ScriptFolder folder;
    folder.greeter("greet", "hi");
    folder.script(file, {"1,greet"});
    ScriptLibrary library(folder.root);
    QCOMPARE(library.loadAtStart(last), loaded);
    // The one ticked greeter becomes an engine object only when the script loads.
    QCOMPARE(library.objects().size(), std::size_t(loaded ? 1 : 0));
    // QTEST compares with the "kept" column of the current row.
    QTEST(library.lastSetting(), "kept");
}

void TestScriptFiles::missingKeysReadAsX() {
    ScriptFolder folder;
    // Only type and channel are written; the other autoprotect keys are absent from the file.
    folder.object("bare", "type=channelautoprotect\nchannel=#c\n");
    folder.object("odd", "type=somethingelse\nchannel=#c\n");
    folder.script("main.sct", {"1,bare", "1,odd"});
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    ScriptObjectKeys keys;
    QVERIFY(library.objectKeys(0, keys));
    QCOMPARE(keys.type, AutoProtectType);
    QCOMPARE(keys.value("channel"), QStringLiteral("#c"));
    // Each absent key reads back as "x", not as an empty string.
    QCOMPARE(keys.value("nicklist"), QStringLiteral("x"));
    QCOMPARE(keys.value("kickmsg"), QStringLiteral("x"));
    QVERIFY(!library.objectKeys(1, keys)); // opens no dialog
    QCOMPARE(library.objects().size(), std::size_t(1));
    // std::get throws if the first object is not an autoprotect object, which fails the test.
    const auto& object = std::get<tscriptautoprotectobject>(library.objects()[0].object);
    QCOMPARE(library.objects()[0].typeName, AutoProtectType);
    // The "x" of the absent response key reaches the built object too.
    QCOMPARE(object.response, QStringLiteral("x"));
}

void TestScriptFiles::saveScript() {
    ScriptFolder folder;
    folder.greeter("a", "1");
    folder.greeter("b", "2");
    folder.script("main.sct", {"1,a", "0,b"});
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    // Only the file name counts; the copy is written into the scripts folder, not into the given
    // folder.
    QVERIFY(library.saveScript(QStringLiteral("/somewhere/else/copy.sct")));
    QCOMPARE(library.currentScript(), QStringLiteral("copy.sct"));
    // Each entry keeps its own tick flag in the saved text.
    QCOMPARE(folder.read("scripts/copy.sct"),
             QStringLiteral("[DATA]\nmaxobject=1\n0=1,a\n1=0,b\n"));
    library.createNewScript();
    // A name without an ending gets ".sct".
    QVERIFY(library.saveScript(QStringLiteral("empty")));
    QCOMPARE(library.currentScript(), QStringLiteral("empty.sct"));
    // An empty list is saved with maxobject=-1, and loading that file gives no entries.
    QCOMPARE(folder.read("scripts/empty.sct"), QStringLiteral("[DATA]\nmaxobject=-1\n"));
    library.LoadScript(QStringLiteral("empty.sct"));
    QVERIFY(library.entries().empty());
}

void TestScriptFiles::createNewScript() {
    ScriptFolder folder;
    folder.greeter("a", "1");
    folder.script("main.sct", {"1,a"});
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    library.createNewScript();
    // The label changes to NewScript while currentScript still names the script loaded before.
    QCOMPARE(library.labelText(), QStringLiteral("Current Script is: NewScript"));
    QCOMPARE(library.currentScript(), QStringLiteral("main.sct"));
    QVERIFY(library.entries().empty());
    QVERIFY(library.objects().empty());
}

void TestScriptFiles::creationValues_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");
    // Each row gives the text expected after the type line of a newly created object of that type.
    QTest::newRow("greet") << "channelautogreet"
                           << "channel=\nmessage=Welcome to <channel>, <nick>!  Thanks for "
                              "stopping by! If you have any questions about our channel, just "
                              "ask <yournick>.\nsendto=0\nsendnicklist=\nsendas=0\n";
    QTest::newRow("farewell") << "channelautofarewell"
                              << "channel=\nmessage=Thanks for visiting <channel>, <nick>!\n"
                                 "sendto=0\nsendnicklist=\nsendas=0\n";
    QTest::newRow("op") << "channelautoop"
                        << "channel=\naddresslist=0\n";
    QTest::newRow("voice") << "channelautovoice"
                           << "channel=\naddresslist=0\n";
    QTest::newRow("protect") << "channelautoprotect"
                             << "channel=\nnicklist=0\nresponse=0\nkickmsg=0\n";
    QTest::newRow("send") << "channelautosend"
                          << "channel=\nfile=\nnicklist=\nkeyword=\nuseroption=0\n";
    QTest::newRow("ontext") << "channelautoontext"
                            << "channel=\nmessage=\nwordlist=\nmessageoption=0\n";
}

void TestScriptFiles::creationValues() {
    QFETCH(QString, type);
    QFETCH(QString, expected);
    ScriptFolder folder;
    // channel=#mine is set so the test can see that a created copy does not take it over.
    folder.object("obj", "type=" + type + "\nchannel=#mine\n");
    ScriptLibrary library(folder.root);
    // The first add takes the existing file as it is; the second finds "obj" taken and creates
    // obj1.obj.
    QCOMPARE(library.addObject(QStringLiteral("obj.obj")), 0);
    QCOMPARE(library.addObject(QStringLiteral("obj.obj")), 1);
    QCOMPARE(names(library), (QStringList{"-obj", "-obj1"}));
    // obj1.obj holds the creation values for its type, with an empty channel, not the #mine of the
    // file it was made from.
    QCOMPARE(folder.read("scripts/objects/obj1.obj"),
             QStringLiteral("[DATA]\ntype=") + type + u'\n' + expected);
}

void TestScriptFiles::copyRule() {
    ScriptFolder folder;
    folder.greeter("greet", "custom");
    folder.greeter("other", "other");
    ScriptLibrary library(folder.root);
    // The listed names carry no ".obj" ending.
    QCOMPARE(library.objectFileNames(), (QStringList{"greet", "other"}));
    QCOMPARE(library.addObject(QStringLiteral("greet.obj")), 0);
    QCOMPARE(library.addObject(QStringLiteral("greet.obj")), 1);
    QCOMPARE(library.addObject(QStringLiteral("greet.obj")), 2);
    QCOMPARE(library.addObject(QStringLiteral("other.obj")), 3);
    // Adding a file that does not exist returns -1 and adds no entry.
    QCOMPARE(library.addObject(QStringLiteral("missing.obj")), -1);
    // Each added entry starts unticked, and the numbering goes on from the highest copy: greet,
    // greet1, greet2.
    QCOMPARE(names(library), (QStringList{"-greet", "-greet1", "-greet2", "-other"}));
    // The picked object's settings are not copied.
    library.setTicked(1, true);
    // greet1 has the creation values, whose channel is empty, so ticking it sends nothing on a
    // join.
    QCOMPARE(greetingsOnJoin(library), QStringList{});
    ScriptObjectKeys keys;
    QVERIFY(library.objectKeys(1, keys));
    QVERIFY(keys.value("message").startsWith(QStringLiteral("Welcome to <channel>")));
    QCOMPARE(keys.value("channel"), QString());
}

void TestScriptFiles::copyKeepsOtherObjectFiles() {
    ScriptFolder folder;
    folder.greeter("greet", "custom");
    // Another script's object: a copy must not overwrite it.
    folder.greeter("greet1", "kept");
    ScriptLibrary library(folder.root);
    library.addObject(QStringLiteral("greet.obj"));
    QCOMPARE(library.addObject(QStringLiteral("greet.obj")), 1);
    // The taken name greet1 is skipped, so the copy is named greet2.
    QCOMPARE(names(library), (QStringList{"-greet", "-greet2"}));
    QVERIFY(folder.read("scripts/objects/greet1.obj").contains(QStringLiteral("message=kept")));
}

void TestScriptFiles::copiesRunOut() {
    ScriptFolder folder;
    folder.greeter("g", "x");
    QStringList entries{"0,g"};
    // Files g1 up to g(MaxCopies - 1) are written, so the next free suffix is MaxCopies and after
    // it none remains.
    for (int n = 1; n < ScriptLibrary::MaxCopies; ++n) {
        folder.greeter(QStringLiteral("g%1").arg(n), "x");
        entries << QStringLiteral("0,g%1").arg(n);
    }
    folder.script("full.sct", entries);
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("full.sct"));
    QCOMPARE(library.entries().size(), std::size_t(ScriptLibrary::MaxCopies));
    // The last free name is g999; after it nothing is added.
    QCOMPARE(library.addObject(QStringLiteral("g.obj")), ScriptLibrary::MaxCopies);
    QCOMPARE(library.entries().back().name, QStringLiteral("g999"));
    // Once every suffix is used, the add returns -1, leaves the list one longer than loaded, and
    // writes no further file.
    QCOMPARE(library.addObject(QStringLiteral("g.obj")), -1);
    QCOMPARE(library.entries().size(), std::size_t(ScriptLibrary::MaxCopies + 1));
    QVERIFY(!QFile::exists(folder.root + QStringLiteral("scripts/objects/g1000.obj")));
}

void TestScriptFiles::editObject() {
    ScriptFolder folder;
    folder.greeter("greet", "before");
    folder.script("main.sct", {"1,greet"});
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    int rebuilt = 0;
    // The handler counts how often the library rebuilds its objects after a change.
    library.setRebuiltHandler([&] { ++rebuilt; });
    ScriptObjectKeys keys;
    QVERIFY(library.objectKeys(0, keys));
    keys.setValue(QStringLiteral("message"), QStringLiteral("after <nick>"));
    // A key the object type does not have is dropped rather than written to the file.
    keys.setValue(QStringLiteral("notakey"), QStringLiteral("ignored"));
    QVERIFY(library.setObjectKeys(0, keys));
    // One setObjectKeys call rebuilds once.
    QCOMPARE(rebuilt, 1);
    // The new message is in the rebuilt object at once, with <nick> replaced by the joining nick.
    QCOMPARE(greetingsOnJoin(library), QStringList{"PRIVMSG Joe :after Joe"});
    QVERIFY(!folder.read("scripts/objects/greet.obj").contains(QStringLiteral("notakey")));
}

void TestScriptFiles::renameAcrossScripts() {
    ScriptFolder folder;
    folder.greeter("Greet", "hi");
    folder.greeter("other", "o");
    folder.script("main.sct", {"1,Greet", "0,other"});
    // second.sct names the object in other letter cases; untouched.sct does not name it at all.
    folder.script("second.sct", {"0,other", "0,GREET", "1,greet"});
    folder.script("untouched.sct", {"1,other"});
    const QString untouched = folder.read("scripts/untouched.sct");
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    // Leading and trailing blanks are trimmed, and an empty string means success.
    QCOMPARE(library.renameObject(0, QStringLiteral("  welcome ")), QString());
    QCOMPARE(names(library), (QStringList{"+welcome", "-other"}));
    QVERIFY(QFile::exists(folder.root + QStringLiteral("scripts/objects/welcome.obj")));
    QVERIFY(!QFile::exists(folder.root + QStringLiteral("scripts/objects/Greet.obj")));
    // The file is renamed and every script naming it is rewritten, keeping each entry's tick flag.
    QCOMPARE(folder.read("scripts/main.sct"),
             QStringLiteral("[DATA]\nmaxobject=1\n0=1,welcome\n1=0,other\n"));
    QCOMPARE(folder.read("scripts/second.sct"),
             QStringLiteral("[DATA]\nmaxobject=2\n0=0,other\n1=0,welcome\n2=1,welcome\n"));
    // A script that does not name the object is left byte for byte as it was.
    QCOMPARE(folder.read("scripts/untouched.sct"), untouched);
    // The object keeps its settings under the new name, so the join still sends "hi".
    QCOMPARE(greetingsOnJoin(library), QStringList{"PRIVMSG Joe :hi"});
}

void TestScriptFiles::renameErrors_data() {
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("error");
    // Each row names a rejected name and the error text the rename returns for it.
    QTest::newRow("taken") << "other" << ScriptLibrary::NameTakenText;
    QTest::newRow("folder up") << "../greet2" << ScriptLibrary::InvalidNameText;
    QTest::newRow("slash") << "a/b" << ScriptLibrary::InvalidNameText;
    QTest::newRow("dot") << "greet.obj" << ScriptLibrary::InvalidNameText;
    QTest::newRow("dots") << ".." << ScriptLibrary::InvalidNameText;
    // A name that is blank after trimming returns an empty string but, unlike a success, renames
    // nothing.
    QTest::newRow("empty does nothing") << "   " << QString();
}

void TestScriptFiles::renameErrors() {
    QFETCH(QString, newName);
    QFETCH(QString, error);
    ScriptFolder folder;
    folder.greeter("greet", "hi");
    folder.greeter("other", "o");
    folder.script("main.sct", {"1,greet"});
    const QString script = folder.read("scripts/main.sct");
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    QCOMPARE(library.renameObject(0, newName), error);
    QCOMPARE(names(library), QStringList{"+greet"});
    QVERIFY(QFile::exists(folder.root + QStringLiteral("scripts/objects/greet.obj")));
    QCOMPARE(folder.read("scripts/main.sct"), script);
    // Still exactly greet.obj and other.obj: a failed rename creates no file and deletes none.
    QCOMPARE(QDir(folder.root + QStringLiteral("scripts/objects")).entryList(QDir::Files).size(),
             2);
}

void TestScriptFiles::reorderChangesEngineOrder() {
    ScriptFolder folder;
    folder.greeter("first", "one");
    folder.greeter("second", "two");
    folder.greeter("third", "three");
    folder.script("main.sct", {"1,first", "1,second", "0,third"});
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    // The engine sends in list order and skips unticked entries.
    QCOMPARE(greetingsOnJoin(library), (QStringList{"PRIVMSG Joe :one", "PRIVMSG Joe :two"}));
    // moveDown swaps an entry with the one below it, and the engine order follows at once.
    QVERIFY(library.moveDown(0));
    QCOMPARE(greetingsOnJoin(library), (QStringList{"PRIVMSG Joe :two", "PRIVMSG Joe :one"}));
    // moveUp(2) swaps the last entry with the one above it, giving second, third, first.
    QVERIFY(library.moveUp(2));
    QCOMPARE(names(library), (QStringList{"+second", "-third", "+first"}));
    // Moves past either end, or from an index below zero, return false and leave the list
    // unchanged.
    QVERIFY(!library.moveUp(0));
    QVERIFY(!library.moveDown(2));
    QVERIFY(!library.moveDown(-1));
    QCOMPARE(names(library), (QStringList{"+second", "-third", "+first"}));
}

void TestScriptFiles::tickAndDelete() {
    ScriptFolder folder;
    folder.greeter("a", "one");
    folder.greeter("b", "two");
    folder.script("main.sct", {"0,a", "1,b"});
    ScriptLibrary library(folder.root);
    library.LoadScript(QStringLiteral("main.sct"));
    // Ticking adds the entry's object to the engine in list order, ahead of b.
    library.setTicked(0, true);
    QCOMPARE(greetingsOnJoin(library), (QStringList{"PRIVMSG Joe :one", "PRIVMSG Joe :two"}));
    // Deleting removes the entry and its object but leaves its file on disk.
    library.deleteObject(1);
    QCOMPARE(greetingsOnJoin(library), QStringList{"PRIVMSG Joe :one"});
    QVERIFY(QFile::exists(folder.root + QStringLiteral("scripts/objects/b.obj")));
    library.setTicked(0, false);
    QCOMPARE(greetingsOnJoin(library), QStringList{});
}

void TestScriptFiles::onTextWords_data() {
    QTest::addColumn<QString>("wordlist");
    QTest::addColumn<QStringList>("words");
    // The word list is split at commas; a trailing comma adds no empty word.
    QTest::newRow("each followed by a comma") << "hi,bye," << QStringList{"hi", "bye"};
    QTest::newRow("last without comma") << "hi,bye" << QStringList{"hi", "bye"};
    // An empty piece between two commas is kept as an empty word.
    QTest::newRow("empty piece kept") << "hi,,bye," << QStringList{"hi", "", "bye"};
    // A piece after the last comma that is only blank ends the list without being added.
    QTest::newRow("blank rest ends") << "hi, " << QStringList{"hi"};
    QTest::newRow("spaces kept in words") << " a b ,c" << QStringList{" a b ", "c"};
    QTest::newRow("empty") << "" << QStringList{};
    // The "x" that an absent key reads as splits into the single word "x".
    QTest::newRow("missing key") << "x" << QStringList{"x"};
}

void TestScriptFiles::onTextWords() {
    QFETCH(QString, wordlist);
    QFETCH(QStringList, words);
    QCOMPARE(splitOnTextWords(wordlist), words);
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestScriptFiles)
#include "tst_scripts_files.moc"
