/*
 * Checks ircMaskMatches, which tests a nick!user@host text against a mask where * matches any run
 * of characters (including none), ? exactly one character, and letters compare case-insensitively
 * under IRC case rules. Fixed rows cover host suffixes, whole-text matching, empty masks and
 * backtracking. A second set reads the public mask vectors from a YAML file in the test corpus and
 * turns every listed match or failure into its own data row. The last test times a mask built to
 * make a backtracking matcher explode.
 */
#include "core/ircmask.h"

#include "support/paths.h"

#include <QFile>
#include <QTest>

using namespace zephlin;

namespace {

// A double-quoted YAML scalar (the vectors use no escapes but \\ and \"), or
// a plain one.
QString yamlString(QStringView text) {
    text = text.trimmed();
    if (!text.startsWith(u'"')) return text.toString();
    // Plain scalars come back trimmed as they are. A quoted one is read up to its closing quote,
    // with a backslash taking the next character literally, so "a\"b" gives a"b; anything after
    // the closing quote is ignored.
    QString out;
    for (qsizetype i = 1; i < text.size() && text[i] != u'"'; ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// One mask, with the texts it must match and the texts it must not.
struct MaskVector {
    QString mask;
    QStringList matches;
    QStringList fails;
};

// Reads mask-match.yaml: a list of masks, each with "matches" and "fails".
QList<MaskVector> readMaskVectors(const QString& path) {
    QFile file(path);
    QList<MaskVector> vectors;
    if (!file.open(QIODevice::ReadOnly)) return vectors;
    // Points at the list that the following "- " items append to; it stays null until a "matches:"
    // or "fails:" line, so items before either are dropped.
    QStringList* list = nullptr;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The reader works line by line on the trimmed text, so indentation is not checked; only these
    // four line shapes count.
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("- mask:"))) {
            // mid(7) skips the seven characters of "- mask:".
            vectors.append({yamlString(QStringView(line).mid(7)), {}, {}});
            // The new mask must not collect items meant for the last one. Resetting the pointer
            // here also means it never points into an element that append may have moved.
            list = nullptr;
        } else if (line == QLatin1String("matches:") && !vectors.isEmpty()) {
            list = &vectors.last().matches;
        } else if (line == QLatin1String("fails:") && !vectors.isEmpty()) {
            list = &vectors.last().fails;
        } else if (line.startsWith(QLatin1String("- ")) && list) {
            list->append(yamlString(QStringView(line).mid(2)));
        }
    }
    return vectors;
}

} // namespace

class TestIrcMask : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void publicVectors_data();
    void publicVectors();
    void caseMapping_data();
    void caseMapping();
    void hostileMaskEndsQuickly();
};

void TestIrcMask::matches_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // Most rows test against this one full nick!user@host text.
    const QString joiner = QStringLiteral("Joiner!joe@host.isp.example");
    QTest::newRow("everyone") << "*!*@*" << joiner << true;
    QTest::newRow("host suffix") << "*!*@*.isp.example" << joiner << true;
    QTest::newRow("host suffix, other isp") << "*!*@*.isp.example"
                                            << "Joiner!joe@host.evil.example" << false;
    // The first label alone must not decide: that gave ops to strangers.
    QTest::newRow("same first label, other host") << "*!*@host.isp.example"
                                                  << "Joiner!joe@host.evil.example" << false;
    // The mask must cover the whole text, so a trailing ".evil" after the matching suffix fails.
    QTest::newRow("suffix is not a substring") << "*!*@*.isp.example"
                                               << "Joiner!joe@host.isp.example.evil" << false;
    QTest::newRow("whole mask, other case") << "joiner!JOE@HOST.ISP.EXAMPLE" << joiner << true;
    QTest::newRow("nick differs") << "other!joe@host.isp.example" << joiner << false;
    QTest::newRow("user differs") << "Joiner!jo@host.isp.example" << joiner << false;
    QTest::newRow("question mark is one character") << "Joiner!j?e@*" << joiner << true;
    QTest::newRow("question mark is not none") << "Joiner!joe?@*" << joiner << false;
    QTest::newRow("star is also none") << "Joiner*!joe@*" << joiner << true;
    // An empty mask matches only empty text.
    QTest::newRow("empty mask") << "" << joiner << false;
    QTest::newRow("empty mask, empty text") << ""
                                            << "" << true;
    QTest::newRow("star alone") << "*" << joiner << true;
    // The first a the star could take is not the right one; the matcher must retry later
    // positions, ending with the last a before the closing b.
    QTest::newRow("backtracking") << "*a*b"
                                  << "xaxxaxb" << true;
    // b must be the last character, so the trailing c fails the match whatever the stars take.
    QTest::newRow("backtracking fails") << "*a*b"
                                        << "xaxxaxbc" << false;
}

void TestIrcMask::matches() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(ircMaskMatches(mask, text), expected);
}

void TestIrcMask::publicVectors_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // Without the corpus folder the rows are not built and the test is skipped.
    ZEPHLIN_SKIP_WITHOUT_CORPUS();
    const QList<MaskVector> vectors =
        readMaskVectors(corpusDir() + QStringLiteral("/parser-tests/mask-match.yaml"));
    // Guards against a parse that silently yields no rows, which would let the test pass while
    // checking nothing.
    QVERIFY2(vectors.size() >= 5, "the mask vectors were not read");
    for (const MaskVector& vector : vectors) {
        for (const QString& text : vector.matches)
            QTest::addRow("%s matches %s", qPrintable(vector.mask), qPrintable(text))
                << vector.mask << text << true;
        for (const QString& text : vector.fails)
            QTest::addRow("%s fails %s", qPrintable(vector.mask), qPrintable(text))
                << vector.mask << text << false;
    }
}

void TestIrcMask::publicVectors() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(ircMaskMatches(mask, text), expected);
}

void TestIrcMask::caseMapping_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("braces are brackets") << "nick{a}!*@*"
                                         << "NICK[A]!u@h" << true;
    QTest::newRow("bar is backslash") << "a|b!*@*"
                                      << "A\\B!u@h" << true;
    QTest::newRow("caret is tilde") << "*!^u@*"
                                    << "n!~u@h" << true;
    QTest::newRow("tilde is not a letter") << "*!~u@*"
                                           << "n!-u@h" << false;
    QTest::newRow("non-ASCII letters stay apart")
        << QString::fromUtf8("\xc3\xa9!*@*") << QString::fromUtf8("\xc3\x89!u@h") << false;
}

void TestIrcMask::caseMapping() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(ircMaskMatches(mask, text), expected);
}

void TestIrcMask::hostileMaskEndsQuickly() {
    // Many stars against a long text that never matches: a naive recursive
    // matcher takes exponential time here; this one returns.
    const QString mask = QStringLiteral("*a").repeated(40) + QStringLiteral("!");
    const QString text = QStringLiteral("a").repeated(4000);
    QVERIFY(!ircMaskMatches(mask, text));
    // Without the trailing "!" the same stars do match, which shows the first result is a real
    // answer rather than a give-up.
    QVERIFY(ircMaskMatches(QStringLiteral("*a").repeated(40), text));
}

QTEST_GUILESS_MAIN(TestIrcMask)
#include "tst_core_ircmask.moc"
