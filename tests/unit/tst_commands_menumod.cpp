// Menu mod text to menu entries, and custom entries to commands run.
#include "commands/menumod.h"
#include "support/recorders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name without that suffix.
class TestMenuMod : public QObject {
    Q_OBJECT
private slots:
    void compile_data();
    void compile();
    void compileWithoutRoot_data();
    void compileWithoutRoot();
    void commands_data();
    void commands();
    void duplicateCaptionRunsFirst();
    void boxPromptsInOrder();
    void runnerGoneBeforeAnswer();
    void saveAndLoad();
    void missingFileIsEmpty();
    void shippedModCompiles();
};

// Each attached record as "caption>parentcaption", the root as "^".
static QStringList shape(const CompiledMenu& menu) {
    QStringList out;
    for (const Tmenuspec& spec : menu.specs) {
        if (!spec.attached) continue;
        // A negative parent hangs the record from the root; otherwise parent is an index into the
        // same specs vector. For example, X in the nested row points at Sub's position.
        const QString parent =
            spec.parent < 0 ? QStringLiteral("^") : menu.specs[std::size_t(spec.parent)].caption;
        out << spec.caption + u'>' + parent;
    }
    return out;
}

void TestMenuMod::compile_data() {
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<QStringList>("expected");
    // A dotted "-" line is a separator record with caption "-", attached like any entry, hence
    // "->^".
    QTest::newRow("flat with separator")
        << QStringList{"Tools", ".A:/a", ".-", ".B:/b"} << QStringList{"A>^", "->^", "B>^"};
    // Each line attaches to the nearest line above it that is exactly one level shallower, so X
    // goes under Sub and Y under Sub2.
    QTest::newRow("nested, nearest parent above")
        << QStringList{"Tools", ".Sub", "..X:/x", ".Sub2", "..Y:/y"}
        << QStringList{"Sub>^", "Sub2>^", "X>Sub", "Y>Sub2"};
    QTest::newRow("blank lines dropped, lines trimmed")
        << QStringList{"  Tools ", "", "   ", "  .A:/a  "} << QStringList{"A>^"};
    // An orphan ends the attaching at its level: what came before stays.
    QTest::newRow("orphan depth jump")
        << QStringList{"Tools", ".A:/a", "...Deep:/d", ".B:/b", "..C:/c"}
        << QStringList{"A>^", "B>^", "C>B"};
    // Lost sits at depth three with no depth-two line above it. From then on, depth three and
    // deeper never attach, even Z under Y. X at depth two still joins A.
    QTest::newRow("orphan stops its level and deeper")
        << QStringList{"Tools", ".A", "...Lost:/l", "..X:/x", ".B", "..Y", "...Z:/z", "....W:/w"}
        << QStringList{"A>^", "B>^", "X>A", "Y>B"};
    // The orphan at depth two comes first, so the later ..X stays unattached even though .A stands
    // above it.
    QTest::newRow("orphan before a same-level line")
        << QStringList{"Tools", "..Orphan:/o", ".A", "..X:/x"} << QStringList{"A>^"};
    // An undotted line after the root has depth zero; it is neither the root nor attached.
    QTest::newRow("depth zero never attached")
        << QStringList{"Tools", "Flat:/f", ".A:/a"} << QStringList{"A>^"};
    // Only the first colon separates caption from command.
    QTest::newRow("command keeps its colons")
        << QStringList{"Tools", ".Say:/msg <nick> :hi: there"} << QStringList{"Say>^"};
}

void TestMenuMod::compile() {
    QFETCH(QStringList, memo);
    QFETCH(QStringList, expected);
    const CompiledMenu menu = compileMenu(memo);
    QCOMPARE(menu.root, memo.first().trimmed());
    QStringList got = shape(menu);
    // Both lists are sorted, so only the set of attachments is checked, not their order in specs.
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
}

// A root needs a first non-blank line that starts with neither a dot nor a dash.
void TestMenuMod::compileWithoutRoot_data() {
    QTest::addColumn<QStringList>("memo");
    QTest::newRow("empty") << QStringList{};
    QTest::newRow("only blanks") << QStringList{"", "  "};
    QTest::newRow("first line dotted") << QStringList{".A:/a", ".B:/b"};
    QTest::newRow("first line separator") << QStringList{"-", ".B:/b"};
}

void TestMenuMod::compileWithoutRoot() {
    QFETCH(QStringList, memo);
    const CompiledMenu menu = compileMenu(memo);
    // Without a root, no records are kept at all, not even unattached ones.
    QVERIFY(menu.empty());
    QVERIFY(menu.specs.empty());
}

// The entry's command is split into separate commands at double blanks. Placeholders are filled
// from the context: <channel> from the target, <nick> from the selected nick, <yournick> from the
// own nick. Each row also shows what an empty value or an odd nick does.
void TestMenuMod::commands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two joins, in order") << "/join #a  /join #b"
                                         << "bob" << QStringList{"/join #a", "/join #b"};
    QTest::newRow("same placeholders in both")
        << "/msg <nick> hi  /mode <channel> +v <nick>"
        << "bob" << QStringList{"/msg bob hi", "/mode #chan +v bob"};
    // <word> is filled with nothing here, so "/me is <yournick><word>!" becomes "/me is me!".
    QTest::newRow("own nick and word") << "/me is <yournick><word>!"
                                       << "" << QStringList{"/me is me!"};
    // An empty nick removes the placeholder but keeps the blank before it.
    QTest::newRow("no nick selected") << "/whois <nick>"
                                      << "" << QStringList{"/whois "};
    // A nick that looks like a placeholder is not filled again.
    QTest::newRow("inserted value not rescanned") << "/msg <nick> x"
                                                  << "<channel>" << QStringList{"/msg <channel> x"};
    // After the double blank only a slash and blanks remain, and that piece is not run.
    QTest::newRow("empty tail dropped") << "/join #a  /  "
                                        << "" << QStringList{"/join #a"};
    QTest::newRow("single blank does not split") << "/join #a /join #b"
                                                 << "" << QStringList{"/join #a /join #b"};
    // In C++ source "\\\\b" is a backslash followed by b; the runner turns that pair into one
    // control character.
    QTest::newRow("escape codes converted") << "/say \\\\bbold"
                                            << ""
                                            << QStringList{"/say \x02"
                                                           "bold"};
}

void TestMenuMod::commands() {
    QFETCH(QString, command);
    QFETCH(QString, nick);
    QFETCH(QStringList, expected);
    RecordingFrontEnd ui;
    QStringList ran;
    // Every finished line reaches this callback together with the context's kind and target; each
    // row expects kind 0 and target #chan.
    MenuModRunner runner(ui, [&](int kind, const QString& target, const QString& line) {
        QCOMPARE(kind, 0);
        QCOMPARE(target, QStringLiteral("#chan"));
        ran << line;
    });
    // The entry sits two levels deep, so lookup by caption also finds nested records.
    const CompiledMenu menu = compileMenu({"Tools", ".Sub", "..Go:" + command});
    // The context is kind, target, selected nick and own nick.
    runner.runMenuCommand(menu, "Go", {0, "#chan", nick, "me"});
    QCOMPARE(ran, expected);
}

void TestMenuMod::duplicateCaptionRunsFirst() {
    RecordingFrontEnd ui;
    QStringList ran;
    MenuModRunner runner(ui, [&](int, const QString&, const QString& line) { ran << line; });
    // Lookup by caption takes the first matching record, so /second never runs.
    const CompiledMenu menu = compileMenu({"Tools", ".Go:/first", ".Go:/second"});
    runner.runMenuCommand(menu, "Go", {0, "#c", "", "me"});
    // An unknown caption runs nothing.
    runner.runMenuCommand(menu, "Nothing", {0, "#c", "", "me"});
    QCOMPARE(ran, QStringList{"/first"});
}

void TestMenuMod::boxPromptsInOrder() {
    RecordingFrontEnd ui;
    QStringList ran;
    MenuModRunner runner(ui, [&](int, const QString&, const QString& line) { ran << line; });
    // [boxText] asks the user with the prompt Text. Nothing runs until every box in the entry's
    // commands has an answer, and only one prompt is open at a time.
    const CompiledMenu menu =
        compileMenu({"Tools", ".Kick:/kick <channel> [boxWho?] [boxWhy?]  /msg [boxTo?] ok"});
    runner.runMenuCommand(menu, "Kick", {0, "#c", "", "me"});
    QVERIFY(ran.isEmpty());
    QCOMPARE(ui.prompts, QStringList{"Who?"});
    // Each answer opens the next box; a "[box" typed in an answer is text.
    ui.promptAnswers = {"<nick>", "[boxno]", "carl"};
    // answerPending feeds the queued answers to the prompts as they open and uses all three.
    // "<nick>" is then filled with the empty selected nick, giving "/kick #c  [boxno]"; that
    // double blank does not split the line again.
    QCOMPARE(ui.answerPending(), 3);
    QCOMPARE(ui.prompts, (QStringList{"Who?", "Why?", "To?"}));
    // A typed "<nick>" is a placeholder like any other text of the command.
    QCOMPARE(ran, (QStringList{"/kick #c  [boxno]", "/msg carl ok"}));
}

void TestMenuMod::runnerGoneBeforeAnswer() {
    RecordingFrontEnd ui;
    int ran = 0;
    {
        MenuModRunner runner(ui, [&](int, const QString&, const QString&) { ++ran; });
        // The runner is destroyed while its box prompt is still open; a later answer must not
        // reach its callback.
        runner.runMenuCommand(compileMenu({"T", ".A:/x [boxQ]"}), "A", {0, "#c", "", "me"});
    }
    ui.promptAnswers = {"y"};
    ui.answerPending();
    QCOMPARE(ran, 0);
}

void TestMenuMod::saveAndLoad() {
    QTemporaryDir dir;
    const QString path = dir.filePath("my.mod");
    const QStringList lines{"Tools", "", ".A:/join #a  /join #b", "  "};
    // Every line is stored under a zero-based key, blank ones included, so .A, the third line, is
    // key 2 and maxmod is 3. loadMenuMod leaves the blank lines out.
    QVERIFY(saveMenuMod(path, lines));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains("[MOD]"), qPrintable(text));
    QVERIFY2(text.contains("maxmod=3"), qPrintable(text));
    QVERIFY2(text.contains("2=.A:/join #a  /join #b"), qPrintable(text));
    QCOMPARE(loadMenuMod(path), (QStringList{"Tools", ".A:/join #a  /join #b"}));
}

void TestMenuMod::missingFileIsEmpty() {
    QTemporaryDir dir;
    // A file that does not exist loads as no lines, which compiles to an empty menu.
    QVERIFY(loadMenuMod(dir.filePath("1")).isEmpty());
    QVERIFY(compileMenu(loadMenuMod(dir.filePath("1"))).empty());
}

void TestMenuMod::shippedModCompiles() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Menu Mods/");
    // Writes the bundled mod into a folder that does not exist yet. Every record must attach, so a
    // bad indent in it fails with that caption as the message.
    QVERIFY(installShippedMenuMod(folder));
    const CompiledMenu menu = compileMenu(loadMenuMod(folder + shippedMenuModName()));
    QVERIFY(!menu.empty());
    for (const Tmenuspec& spec : menu.specs)
        QVERIFY2(spec.attached, qPrintable(spec.caption));
    // An edited mod is left alone on the next start.
    QVERIFY(saveMenuMod(folder + shippedMenuModName(), {"Mine"}));
    // A second install still reports success but keeps the edited file.
    QVERIFY(installShippedMenuMod(folder));
    QCOMPARE(loadMenuMod(folder + shippedMenuModName()), QStringList{"Mine"});
}

QTEST_GUILESS_MAIN(TestMenuMod)
#include "tst_commands_menumod.moc"
