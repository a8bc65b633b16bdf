// Received lines cut by the IRC message grammar: the public parser vectors,
// tag escapes and the spans the dispatchers read.
#include "net/ircmessage.h"
#include "support/paths.h"

#include <QFile>
#include <QTest>

using namespace zephlin;

namespace {
// One expected parse read from the vector file. hasSource is set when a source key appears, so an
// absent source and an empty one can be told apart when compared with hasPrefix.
struct SplitCase {
    QString input;
    QString source;
    bool hasSource = false;
    QString verb;
    QStringList params;
    QList<MessageTag> tags;
};

// A YAML double-quoted scalar with its escapes, or a plain one.
QString yamlScalar(QStringView text) {
    // Unquoted text comes back trimmed and otherwise as it is. Quoted text is read up to the first
    // quote not taken by a backslash; backslash n, r and t and x with two hex digits are decoded,
    // any other escaped character is kept without its backslash, and a backslash as the last
    // character stays.
    text = text.trimmed();
    if (!text.startsWith(u'"'))
        return text.toString();
    QString out;
    for (qsizetype i = 1; i < text.size() && text[i] != u'"'; ++i) {
        if (text[i] != u'\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const QChar c = text[++i];
        if (c == u'n')
            out += u'\n';
        else if (c == u'r')
            out += u'\r';
        else if (c == u't')
            out += u'\t';
        else if (c == u'x' && i + 2 < text.size()) {
            out += QChar(text.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// The key of "key: value", quoted or not, and where its value starts.
std::pair<QString, qsizetype> yamlKey(QStringView line) {
    // For a quoted key the value starts after the first colon past the closing quote, so colons
    // inside the key stay part of it; an unquoted key ends at its first colon.
    if (line.startsWith(u'"')) {
        const qsizetype close = line.indexOf(u'"', 1);
        return {line.mid(1, close - 1).toString(), line.indexOf(u':', close) + 1};
    }
    const qsizetype colon = line.indexOf(u':');
    return {line.left(colon).toString(), colon + 1};
}

// Reads the shape of msg-split.yaml: a list of inputs, each with atoms of
// tags, source, verb and params.
QList<SplitCase> readSplitCases(const QString& path) {
    // Reads only the shape this file uses: it tracks one open section, tags or params, and the
    // indent of its header line. A line starting with "- input:" opens a case; under params each
    // "- " item is a parameter; under tags every line indented deeper than the header is a key and
    // value; any other line closes the section and is read as key: value. Lines before the first
    // case are skipped, and a file that cannot be opened gives an empty list.
    QFile file(path);
    QList<SplitCase> cases;
    if (!file.open(QIODevice::ReadOnly))
        return cases;
    enum class Section { None, Tags, Params } section = Section::None;
    qsizetype sectionIndent = 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        const QStringView line = QStringView(raw).trimmed();
        qsizetype indent = 0;
        while (indent < raw.size() && raw[indent] == u' ')
            ++indent;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // "- input:" is 8 characters, so the value starts at 8. This test comes first so a new
        // case's line is never taken as a parameter item.
        if (line.startsWith(QLatin1String("- input:"))) {
            cases.append(SplitCase{});
            cases.last().input = yamlScalar(line.mid(8));
            section = Section::None;
            continue;
        }
        if (cases.isEmpty())
            continue;
        SplitCase& current = cases.last();
        if (section == Section::Params && line.startsWith(QLatin1String("- "))) {
            current.params << yamlScalar(line.mid(2));
            continue;
        }
        // For example, tags: at indent 6 opens the section, time: at indent 8 becomes a tag, and
        // verb: back at indent 6 closes it.
        if (section == Section::Tags && indent > sectionIndent) {
            const auto [key, at] = yamlKey(line);
            current.tags.append({key, yamlScalar(line.mid(at))});
            continue;
        }
        section = Section::None;
        const auto [key, at] = yamlKey(line);
        if (key == QLatin1String("tags") || key == QLatin1String("params")) {
            section = key == QLatin1String("tags") ? Section::Tags : Section::Params;
            sectionIndent = indent;
        } else if (key == QLatin1String("source")) {
            current.source = yamlScalar(line.mid(at));
            current.hasSource = true;
        } else if (key == QLatin1String("verb")) {
            current.verb = yamlScalar(line.mid(at));
        }
    }
    return cases;
}

QStringList paramsOf(const IrcMessage& message) {
    QStringList params;
    for (int i = 0; i < message.paramCount(); ++i)
        params << message.paramText(i);
    return params;
}

// Both sides are sorted by key, so the order of tags in the file and in the parser does not
// matter. The list is taken by value, so the caller's copy keeps its order.
QList<MessageTag> sortedTags(QList<MessageTag> tags) {
    std::sort(tags.begin(), tags.end(),
              [](const MessageTag& a, const MessageTag& b) { return a.key < b.key; });
    return tags;
}
} // namespace

class TestNetMessage : public QObject {
    Q_OBJECT
private slots:
    void splitsThePublicVectors();
    void unescapesTagValues_data();
    void unescapesTagValues();
    void readsPrefixAndParameters_data();
    void readsPrefixAndParameters();
    void keepsTheTextAsReceived();
    void extraWordsJoinTheLastParameter();
};

// Skipped when the vector file is not under corpusDir(). At least 30 cases are required so a
// reader that finds none cannot pass with nothing compared. Every input must parse as valid, with
// verb, presence and text of the source, parameters and tags all equal.
void TestNetMessage::splitsThePublicVectors() {
    const QString path = corpusDir() + QStringLiteral("/parser-tests/msg-split.yaml");
    if (!QFile::exists(path))
        QSKIP(qPrintable("the parser vectors are not there: " + path));
    const QList<SplitCase> cases = readSplitCases(path);
    QVERIFY2(cases.size() >= 30, qPrintable(QString::number(cases.size())));
    for (const SplitCase& c : cases) {
        const IrcMessage message = IrcMessage::parse(c.input);
        const QByteArray what = c.input.toUtf8();
        QVERIFY2(message.isValid(), what.constData());
        QCOMPARE(message.command().toString(), c.verb);
        QCOMPARE(message.hasPrefix(), c.hasSource);
        QCOMPARE(message.prefix().toString(), c.source);
        QCOMPARE(paramsOf(message), c.params);
        QCOMPARE(sortedTags(message.tags()), sortedTags(c.tags));
    }
}

// The escapes turn into a semicolon, a blank, a backslash, CR and LF; any other escaped character
// loses its backslash, and a backslash at the very end is dropped. In the escaped-backslash row
// the pair becomes one backslash and the s after it stays a plain s.
void TestNetMessage::unescapesTagValues_data() {
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("value");
    QTest::newRow("semicolon") << "a\\:b" << "a;b";
    QTest::newRow("blank") << "a\\sb" << "a b";
    QTest::newRow("backslash") << "a\\\\b" << "a\\b";
    QTest::newRow("cr lf") << "a\\r\\nb" << "a\r\nb";
    QTest::newRow("other escaped character") << "a\\bc" << "abc";
    QTest::newRow("lone backslash at the end") << "ab\\" << "ab";
    QTest::newRow("escaped backslash then s") << "\\\\s" << "\\s";
    QTest::newRow("plain") << "2026-12-12T22:00:00.000Z" << "2026-12-12T22:00:00.000Z";
}

void TestNetMessage::unescapesTagValues() {
    QFETCH(QString, escaped);
    QFETCH(QString, value);
    QCOMPARE(unescapeTagValue(escaped), value);
    // The same value is read back through a parsed line, and the prefix and parameters after the
    // tags must come out as they would without it.
    const IrcMessage message = IrcMessage::parse("@x=" + escaped + " :n!u@h PRIVMSG #c :hi");
    QCOMPARE(message.tag(u"x"), std::optional<QString>(value));
    QCOMPARE(message.nick().toString(), QStringLiteral("n"));
    QCOMPARE(paramsOf(message), (QStringList{"#c", "hi"}));
}

// A prefix with ! gives nick and user@host and counts as a user prefix; a server name fills only
// nick. numeric is the value of a three-digit command, -1 otherwise. A colon before the last
// parameter is dropped, an empty last parameter is kept, and runs of blanks, even at the end, add
// no empty parameters.
void TestNetMessage::readsPrefixAndParameters_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("userHost");
    QTest::addColumn<bool>("user");
    QTest::addColumn<int>("numeric");
    QTest::addColumn<QStringList>("params");
    QTest::newRow("mode with colon on the member")
        << ":op!o@h MODE #t +o :bob" << "op" << "o@h" << true << -1
        << QStringList{"#t", "+o", "bob"};
    QTest::newRow("modes as the last parameter")
        << ":op!o@h MODE #t :+m" << "op" << "o@h" << true << -1 << QStringList{"#t", "+m"};
    QTest::newRow("324 with a colon on the limit")
        << ":irc.test 324 me #t +klnt key :25" << "irc.test" << "" << false << 324
        << QStringList{"me", "#t", "+klnt", "key", "25"};
    QTest::newRow("numeric 001") << ":irc.test 001 me :Welcome" << "irc.test" << "" << false << 1
                                 << QStringList{"me", "Welcome"};
    QTest::newRow("four digits are no numeric")
        << ":irc.test 1234 me x" << "irc.test" << "" << false << -1 << QStringList{"me", "x"};
    QTest::newRow("letters are no numeric")
        << ":irc.test 0a1 me x" << "irc.test" << "" << false << -1 << QStringList{"me", "x"};
    QTest::newRow("no prefix") << "PING :irc.x" << "" << "" << false << -1 << QStringList{"irc.x"};
    QTest::newRow("empty last parameter")
        << ":n!u@h PRIVMSG #a :" << "n" << "u@h" << true << -1 << QStringList{"#a", ""};
    QTest::newRow("blanks around words")
        << ":n!u@h  KICK  #a   bob  " << "n" << "u@h" << true << -1 << QStringList{"#a", "bob"};
}

void TestNetMessage::readsPrefixAndParameters() {
    QFETCH(QString, line);
    QFETCH(QString, nick);
    QFETCH(QString, userHost);
    QFETCH(bool, user);
    QFETCH(int, numeric);
    QFETCH(QStringList, params);
    const IrcMessage message = IrcMessage::parse(line);
    QCOMPARE(message.nick().toString(), nick);
    QCOMPARE(message.userHost().toString(), userHost);
    QCOMPARE(message.isUserPrefix(), user);
    QCOMPARE(message.numeric(), numeric);
    QCOMPARE(paramsOf(message), params);
}

// paramsAsReceived(i) is the raw text from parameter i to the end, colon included, while
// paramsJoined drops the colon. The line has four parameters, so index 4 is empty. Lines that are
// empty, only a prefix or only tags are invalid. The 19-character head plus MaxLength - 19 x's
// makes exactly MaxLength, which is still accepted; one character more is not.
void TestNetMessage::keepsTheTextAsReceived() {
    const IrcMessage message = IrcMessage::parse(":irc.test 443 me bob #x :is already on channel");
    QCOMPARE(message.paramsAsReceived(1).toString(), QStringLiteral("bob #x :is already on channel"));
    QCOMPARE(message.paramsAsReceived(3).toString(), QStringLiteral(":is already on channel"));
    QCOMPARE(message.paramsJoined(1), QStringLiteral("bob #x is already on channel"));
    QVERIFY(message.paramsAsReceived(4).isEmpty());
    // A copy shares the text and still reads it after the original is gone.
    IrcMessage copy = message;
    {
        const IrcMessage gone = IrcMessage::parse(QStringLiteral(":a!b@c NICK :d"));
        copy = gone;
    }
    QCOMPARE(copy.nick().toString(), QStringLiteral("a"));
    QCOMPARE(copy.paramText(0), QStringLiteral("d"));
    QVERIFY(!IrcMessage::parse(QString()).isValid());
    QVERIFY(!IrcMessage::parse(QStringLiteral(":lonely")).isValid());
    QVERIFY(!IrcMessage::parse(QStringLiteral("@a=b")).isValid());
    const QString longest = ":n!u@h PRIVMSG #a :" + QString(IrcMessage::MaxLength - 19, u'x');
    QCOMPARE(IrcMessage::parse(longest).param(1).size(), IrcMessage::MaxLength - 19);
    QVERIFY(!IrcMessage::parse(longest + u'x').isValid());
}

// The line holds 21 parameters, me and T1 to T20. With me at index 0, index 13 is T13, and the
// last slot, index 14, takes T14 and every word after it joined by single blanks.
void TestNetMessage::extraWordsJoinTheLastParameter() {
    QString line = QStringLiteral(":irc.test 005 me");
    for (int i = 1; i <= 20; ++i)
        line += QStringLiteral(" T%1").arg(i);
    const IrcMessage message = IrcMessage::parse(line);
    QCOMPARE(message.paramCount(), IrcMessage::MaxParams);
    QCOMPARE(message.param(13).toString(), QStringLiteral("T13"));
    QCOMPARE(message.param(14).toString(), QStringLiteral("T14 T15 T16 T17 T18 T19 T20"));
}

QTEST_GUILESS_MAIN(TestNetMessage)
#include "tst_net_message.moc"
