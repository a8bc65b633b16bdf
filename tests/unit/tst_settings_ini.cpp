/*
 * Exercises IniFile through text parsing, lookups, numbered lists, edits and loading and saving
 * real files. Each test builds an IniFile from text with parsed or from a file in a QTemporaryDir.
 * It then changes the object through setValue, setNumberedList or eraseSection, and checks either
 * the values read back or the exact text that toText produces. The expected texts use CRLF line
 * ends even where the input used bare LF, and lines an edit does not touch keep their original
 * spelling and padding. The file tests write raw bytes first, so load sees exactly the encoding,
 * permission mode or folder layout under test.
 */
#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using zephlin::IniFile;

namespace {

// Builds an IniFile from literal text, so the table-driven tests need no file on disk.
IniFile parsed(const QString& text) {
    IniFile ini;
    ini.parse(text);
    return ini;
}

// Writes the bytes unchanged. It reports success only when the file opened and every byte was
// written, so a short write fails the QVERIFY around it.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads the whole file as raw bytes. If the file cannot be opened it returns an empty array, which
// makes the later contains or compare checks fail rather than crash.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each private slot is a Qt Test case. A slot ending in _data fills the table of rows, and the
// slot of the same name runs once for each row.
class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void intValue_data();
    void intValue();
    void numberedList_data();
    void numberedList();
    void setNumberedListReplacesSection();
    void eraseSection();
    void edits_data();
    void edits();
    void valueWithLineBreakStaysOneLine();
    void loadDecodes_data();
    void loadDecodes();
    void loadMissingAndUnreadable();
    void saveKeepsModeAndLeavesNoTemporary();
    void ownerOnlySave_data();
    void ownerOnlySave();
};

// One shared file text covers CRLF input, mixed case, padding, a comment, a line without '=', a
// key before any section, and duplicated keys and sections. Each row gives the lookup, the result
// of value with the fallback dflt, and what contains must report.
void TestIniFile::lookup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("present");

    // These lines end in CRLF; the last row repeats the same kind of lookup with bare LF.
    const QString file = QStringLiteral("lead=before\r\n"
                                        "[user]\r\n"
                                        "Nicks=a,b,\r\n"
                                        "  name  =   John Smith   \r\n"
                                        "empty=\r\n"
                                        "; note=comment\r\n"
                                        "no equals sign\r\n"
                                        "dup=first\r\n"
                                        "dup=second\r\n"
                                        "[Misc]\r\n"
                                        "winx=5\r\n"
                                        "[MISC]\r\n"
                                        "winx=6\r\n");
    auto row = [](const char* name, const QString& text, const char* section, const char* key,
                  const char* expected, bool present) {
        QTest::newRow(name) << text << QString(section) << QString(key) << QString(expected)
                            << present;
    };
    row("exact case", file, "user", "Nicks", "a,b,", true);
    row("section and key case differ", file, "USER", "NICKS", "a,b,", true);
    row("blanks trimmed", file, "user", "name", "John Smith", true);
    // An empty value returns the empty string rather than the fallback, and contains reports true.
    // This lets callers tell a key that is set but empty from one that is absent.
    row("empty value is not missing", file, "user", "empty", "", true);
    row("missing key", file, "user", "email", "dflt", false);
    row("missing section", file, "SOUND", "s0", "dflt", false);
    // A line starting with ';' is a comment, so even the exact text before its '=' finds nothing.
    row("comment is no key", file, "user", "; note", "dflt", false);
    // A key above the first header belongs to no section, and asking with an empty section name
    // does not reach it.
    row("line before any section", file, "", "lead", "dflt", false);
    // With duplicate keys the earliest one wins, so dup reads first and not second.
    row("first duplicate key wins", file, "user", "dup", "first", true);
    // Section names compare without case, so [Misc] and [MISC] are duplicates. The earlier one
    // wins and winx reads 5, not 6.
    row("first duplicate section wins", file, "misc", "winx", "5", true);
    row("LF line ends", "[a]\nk= v \n", "A", "K", "v", true);
}

void TestIniFile::lookup() {
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(bool, present);
    const IniFile ini = parsed(text);
    // The fallback dflt lets the missing rows tell a default apart from a stored empty string.
    QCOMPARE(ini.value(section, key, QStringLiteral("dflt")), expected);
    QCOMPARE(ini.contains(section, key), present);
}

// The -99 fallback marks every row whose stored text is not a whole decimal int: trailing text, an
// empty value, a number past int range and a 0x prefix all return it. Surrounding blanks and a
// leading minus sign are accepted.
void TestIniFile::intValue_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("blanks") << "  7 " << 7;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("words") << "abc" << -99;
    QTest::newRow("digits then text") << "12abc" << -99;
    QTest::newRow("empty") << "" << -99;
    QTest::newRow("too large") << "99999999999" << -99;
    QTest::newRow("hex is not decimal") << "0x10" << -99;
}

void TestIniFile::intValue() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    // Each stored string becomes the only key of section [s], so only the conversion varies
    // between rows.
    const IniFile ini = parsed(QStringLiteral("[s]\nk=") + stored + QLatin1Char('\n'));
    QCOMPARE(ini.intValue(QStringLiteral("s"), QStringLiteral("k"), -99), expected);
    // A key that is absent also returns the fallback.
    QCOMPARE(ini.intValue(QStringLiteral("s"), QStringLiteral("missing"), -99), -99);
}

// numberedList reads the keys prefix0 to prefix<top>, where top is the value stored under topKey.
// In the first row top=3 gives four entries, and the missing key 1 reads as an empty string. Keys
// above top are ignored, and a missing, non-numeric or -1 top gives an empty list.
void TestIniFile::numberedList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("topKey");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("expected");
    auto row = [](const char* name, const char* text, const char* topKey, const char* prefix,
                  const QStringList& expected) {
        QTest::newRow(name) << QString(text) << QString(topKey) << QString(prefix) << expected;
    };
    row("missing middle key reads empty", "[filters]\ntop=3\n0=a\n2=c\n3=d\n", "top", "",
        {"a", "", "c", "d"});
    row("keys past top ignored", "[FILTERS]\nTOP=0\n0=a\n1=b\n", "top", "", {"a"});
    row("no top", "[filters]\n0=a\n", "top", "", {});
    row("garbage top", "[filters]\ntop=x\n0=a\n", "top", "", {});
    row("top -1", "[filters]\ntop=-1\n0=a\n", "top", "", {});
    row("no section", "", "top", "", {});
    // With prefix fav and top key topfav only fav0 and fav1 are read; the unprefixed 0=x in the
    // same section is left out.
    row("prefixed keys", "[filters]\ntopfav=1\nfav0=#a\nfav1=#b\n0=x\n", "topfav", "fav",
        {"#a", "#b"});
}

void TestIniFile::numberedList() {
    QFETCH(QString, text);
    QFETCH(QString, topKey);
    QFETCH(QString, prefix);
    QFETCH(QStringList, expected);
    // The section asked for is always filters, while the rows spell the header differently, so the
    // section lookup must ignore case.
    QCOMPARE(parsed(text).numberedList(QStringLiteral("filters"), topKey, prefix), expected);
}

void TestIniFile::setNumberedListReplacesSection() {
    IniFile ini = parsed(QStringLiteral("[aliases]\ntop=5\n5=old\n[other]\nk=v\n"));
    // setNumberedList removes the old section and appends a new one at the end of the text. The
    // [aliases] header vanishes, [other] moves to the front, and the header takes the caller's
    // spelling ALIASES. top is the item count minus one, so two items give top=1, and the empty
    // item is still written as 1=.
    ini.setNumberedList(QStringLiteral("ALIASES"), {QStringLiteral("a"), QString()});
    QCOMPARE(ini.toText(), QStringLiteral("[other]\r\nk=v\r\n[ALIASES]\r\ntop=1\r\n0=a\r\n1=\r\n"));

    // With the last argument false, the empty first item gets no key. Reading back still gives two
    // entries, because top=1 keeps the slot and a missing key reads as empty.
    ini.setNumberedList(QStringLiteral("filters"), {QString(), QStringLiteral("b")},
                        QStringLiteral("top"), QString(), false);
    QCOMPARE(ini.numberedList(QStringLiteral("filters")), (QStringList{QString(), "b"}));
    QVERIFY(!ini.contains(QStringLiteral("filters"), QStringLiteral("0")));

    // A corrupt top must not allocate without limit.
    ini.setValue(QStringLiteral("filters"), QStringLiteral("top"), INT_MAX);
    // Storing INT_MAX as top yields exactly MaxListTop + 1 entries, so the reader caps the highest
    // index at MaxListTop.
    QCOMPARE(ini.numberedList(QStringLiteral("filters")).size(), IniFile::MaxListTop + 1);
}

void TestIniFile::eraseSection() {
    // Erasing removes every section whose name matches without case, here both [IGNORE] and
    // [ignore], with their keys and the blank line inside the first one. The comment above the
    // first header and the [keep] section stay.
    IniFile ini = parsed(QStringLiteral("; head\n[IGNORE]\ni0=x\n\n[keep]\nk=v\n[ignore]\ni1=y\n"));
    QVERIFY(ini.hasSection(QStringLiteral("Ignore")));
    ini.eraseSection(QStringLiteral("Ignore"));
    QVERIFY(!ini.hasSection(QStringLiteral("ignore")));
    QCOMPARE(ini.value(QStringLiteral("ignore"), QStringLiteral("i1"), QStringLiteral("gone")),
             QStringLiteral("gone"));
    QCOMPARE(ini.toText(), QStringLiteral("; head\r\n[keep]\r\nk=v\r\n"));
}

// Every row starts from the same file, so the expected text shows which line an edit rewrites and
// which lines stay as written.
void TestIniFile::edits_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");
    auto row = [](const char* name, const QString& before, const char* section, const char* key,
                  const char* value, const char* after) {
        QTest::newRow(name) << before << QString(section) << QString(key) << QString(value)
                            << QString(after);
    };

    const QString file = QStringLiteral("; comment\n[USER]\nName = Old  \nodd line\n\n"
                                        "[unknown]\nx = 1\n");
    // Changing a value rewrites only that line, as key=value with the stored key spelling Name and
    // no padding; untouched lines such as 'x = 1' keep their spaces.
    row("existing key in section of other case", file, "user", "NAME", "New",
        "; comment\r\n[USER]\r\nName=New\r\nodd line\r\n\r\n[unknown]\r\nx = 1\r\n");
    // Setting the value that is already stored changes nothing, so the padded original line
    // survives.
    row("same value keeps the line as written", file, "user", "name", "Old",
        "; comment\r\n[USER]\r\nName = Old  \r\nodd line\r\n\r\n[unknown]\r\nx = 1\r\n");
    // A new key goes after the last non-blank line of its section, so the blank line still
    // separates it from [unknown].
    row("new key at end of section, before blank lines", file, "User", "email", "e@x",
        "; comment\r\n[USER]\r\nName = Old  \r\nodd line\r\nemail=e@x\r\n\r\n"
        "[unknown]\r\nx = 1\r\n");
    // A missing section is appended at the end with the caller's spelling, and the value is
    // trimmed when written, so ' bye ' is stored as bye.
    row("new section at end of file", file, "MESSAGES", "quit", " bye ",
        "; comment\r\n[USER]\r\nName = Old  \r\nodd line\r\n\r\n[unknown]\r\nx = 1\r\n"
        "[MESSAGES]\r\nquit=bye\r\n");
    row("empty file", QString(), "MISC", "winx", "3", "[MISC]\r\nwinx=3\r\n");
}

void TestIniFile::edits() {
    QFETCH(QString, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, after);
    IniFile ini = parsed(before);
    ini.setValue(section, key, value);
    QCOMPARE(ini.toText(), after);
    // Parsing the output again must give back the trimmed value, which ties setValue's trimming to
    // what value returns.
    QCOMPARE(parsed(ini.toText()).value(section, key), value.trimmed());
}

// Each line-break character inside a value is written as a space. The CR and LF give two spaces
// and the later LF one, so the text cannot open a new [evil] section when it is read again.
void TestIniFile::valueWithLineBreakStaysOneLine() {
    IniFile ini;
    ini.setValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\r\n[evil]\nb"));
    const IniFile reread = parsed(ini.toText());
    QVERIFY(!reread.hasSection(QStringLiteral("evil")));
    QCOMPARE(reread.value(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("a  [evil] b"));
}

// Each row stores the same key in a different encoding. load must turn UTF-8, Latin-1 bytes that
// are not valid UTF-8, and UTF-8 behind a byte-order mark into the expected text.
void TestIniFile::loadDecodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("utf-8") << QByteArray("[user]\r\nname=Jos\xc3\xa9\r\n")
                           << QStringLiteral("Jos\u00e9");
    QTest::newRow("latin-1") << QByteArray("[user]\r\nname=Jos\xe9 M\xfcller\r\n")
                             << QStringLiteral("Jos\u00e9 M\u00fcller");
    QTest::newRow("byte-order mark")
        << QByteArray("\xef\xbb\xbf[user]\nname=a\n") << QStringLiteral("a");
}

void TestIniFile::loadDecodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zephlin.ini"));
    QVERIFY(writeBytes(path, bytes));
    IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value(QStringLiteral("USER"), QStringLiteral("name")), expected);
    // Saving afterwards must write the value as UTF-8, so a Latin-1 file is converted on its first
    // save.
    QVERIFY(ini.save(path));
    QVERIFY(readBytes(path).contains(expected.toUtf8()));
}

// A missing file counts as an empty settings file, so load succeeds and discards what was parsed
// before. A folder path cannot be read as a file, and load then returns false.
void TestIniFile::loadMissingAndUnreadable() {
    QTemporaryDir dir;
    IniFile ini = parsed(QStringLiteral("[stale]\nk=v\n"));
    QVERIFY(ini.load(dir.filePath(QStringLiteral("absent.ini"))));
    QVERIFY(!ini.hasSection(QStringLiteral("stale")));
    QVERIFY(ini.toText().isEmpty());
    QVERIFY(!ini.load(dir.path()));
}

// Saving must keep the file's existing permission bits and must leave no other file beside it; the
// folder listing afterwards holds only the settings file.
void TestIniFile::saveKeepsModeAndLeavesNoTemporary() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zephlin.ini"));
    QVERIFY(writeBytes(path, "[keep]\nk=v\n"));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));

    IniFile ini;
    QVERIFY(ini.load(path));
    ini.setValue(QStringLiteral("user"), QStringLiteral("name"), QStringLiteral("x"));
    QVERIFY(ini.save(path));

    // The user bits mirror the owner bits for the current user. They are masked out before
    // comparing with the owner-read, owner-write and group-read mode set above.
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
    // The new [user] section is appended after the kept one, and the LF input comes back with
    // CRLF.
    QCOMPARE(readBytes(path), QByteArray("[keep]\r\nk=v\r\n[user]\r\nname=x\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"zephlin.ini"});
}

// With ownerOnly true the file must end at 0600, whether it is new or was group- and
// world-readable before. With ownerOnly false the earlier 0644 stays.
void TestIniFile::ownerOnlySave_data() {
    QTest::addColumn<bool>("existed");
    QTest::addColumn<bool>("ownerOnly");
    QTest::addColumn<int>("mode"); // octal, as ls shows it
    QTest::newRow("new secret file") << false << true << 0600;
    QTest::newRow("readable file made private") << true << true << 0600;
    QTest::newRow("readable file kept without secret") << true << false << 0644;
}

void TestIniFile::ownerOnlySave() {
    QFETCH(bool, existed);
    QFETCH(bool, ownerOnly);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zephlin.ini"));
    if (existed) {
        QVERIFY(writeBytes(path, "[user]\nname=x\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    IniFile ini;
    // In the new-file row load reads a path that does not exist yet, which counts as success.
    QVERIFY(ini.load(path));
    ini.setValue(QStringLiteral("user"), QStringLiteral("saslpassword"), QStringLiteral("s3cret"));
    QVERIFY(ini.save(path, ownerOnly));
    // stat is used instead of QFile::permissions so the raw mode bits are compared. Masking with
    // 0777 drops the file-type and special bits.
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), mode);
    QVERIFY(readBytes(path).contains("saslpassword=s3cret"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_settings_ini.moc"
