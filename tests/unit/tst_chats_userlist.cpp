/*
 * Exercises the member list that sorts nicks by their class and then by case-folded name. Every
 * test starts from an empty list and fills it with fillmembers, which strips the class signs from
 * each raw name and returns the class of the given own nick. The tests then add, remove, rename or
 * reclass members and compare the resulting order. entries() gives one string per row, made of the
 * class letter followed by the nick, so the expected lists record the sort key itself: a for
 * operators, b for voiced members, c for plain ones.
 */
#include "chats/userlist.h"

#include <QTest>

using namespace zephlin;

// QtTest runs each private slot as a test, and a slot ending in _data supplies the table rows for
// the slot of the same name.
class TestUserList : public QObject {
    Q_OBJECT
private slots:
    void namesAreOrderedByClassThenName_data();
    void namesAreOrderedByClassThenName();
    void ownClassComesFromNames();
    void joinOfListedNickAddsNothing();
    void renameKeepsItsPlace();
    void classChanges_data();
    void classChanges();
    void rowsFollowTheOrder();
    void manyMembersStayOrdered();
};

// Each row pairs the raw names given to fillmembers with the text expected in row order. In the
// first row, "@zed" leads because operators come before the voiced "+amy", and "Al" precedes "bob"
// because names compare case-folded. In the duplicates row, "@a" repeats "a" and is dropped, ""
// and "@" are empty once stripped, and the row keeps the first spelling.
void TestUserList::namesAreOrderedByClassThenName_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("classes then names") << QStringList{"@zed", "+amy", "bob", "Al"}
                                        << QStringList{"@zed", "+amy", "Al", "bob"};
    QTest::newRow("case folded") << QStringList{"bob2", "Bob1", "alice"}
                                 << QStringList{"alice", "Bob1", "bob2"};
    QTest::newRow("every prefix stripped, first names the class")
        << QStringList{"@+dual", "+voice", "plain"} << QStringList{"@dual", "+voice", "plain"};
    QTest::newRow("duplicates and empty names ignored") << QStringList{"a", "@a", "", "@"}
                                                        << QStringList{"a"};
    // "zoe" sorts ahead of both accented names, and the two names that fold equal keep the capital
    // first; this is the same tie rule that manyMembersStayOrdered checks with a raw comparison.
    QTest::newRow("non-ascii in order") << QStringList{"Ärger", "zoe", "ärger"}
                                        << QStringList{"zoe", "Ärger", "ärger"};
}

void TestUserList::namesAreOrderedByClassThenName() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    UserList list;
    // The own nick "me" appears in no row, so it plays no part in the order.
    list.fillmembers(names, QStringLiteral("me"));
    QStringList got;
    for (qsizetype row = 0; row < list.count(); ++row)
        got << list.memberAt(row)->shownText();
    QCOMPARE(got, shown);
}

void TestUserList::ownClassComesFromNames() {
    UserList list;
    // With the own nick absent the result is nullopt, and "+Me" still matches "me" because the
    // match ignores case.
    QCOMPARE(list.fillmembers({"a", "b"}, "me"), std::nullopt);
    QCOMPARE(list.fillmembers({"+Me", "c"}, "me"), MemberClass::Voiced);
    // A custom prefix set pairs each sign with the class letter at the same position: "~&@%+"
    // against "aaabb" makes ~ an operator sign and % a voiced sign.
    MemberPrefixes wide;
    wide.prefixes = QStringLiteral("~&@%+");
    wide.classes = QStringLiteral("aaabb");
    QCOMPARE(list.fillmembers({"~boss", "%half"}, "boss", wide), MemberClass::Operator);
    QCOMPARE(list.find("half")->cls, MemberClass::Voiced);
}

void TestUserList::joinOfListedNickAddsNothing() {
    UserList list;
    list.fillmembers({"@Zed"}, "me");
    // The join is refused because "zed" already exists as "@Zed" once case is ignored, and
    // refusing it keeps the list free of duplicates.
    QVERIFY(!list.addmember("zed"));
    QVERIFY(list.addmember("amy"));
    QCOMPARE(list.entries(), (QStringList{"aZed", "camy"}));
    QVERIFY(!list.removemember("nobody"));
    // Removal also ignores case, and it reports false for a nick that is not listed.
    QVERIFY(list.removemember("ZED"));
    QCOMPARE(list.entries(), QStringList{"camy"});
}

void TestUserList::renameKeepsItsPlace() {
    UserList list;
    list.fillmembers({"amy", "bob", "cat"}, "me");
    // The new name takes over row 0 without being sorted again, even though "czack" would sort
    // after "cbob" and "ccat".
    QVERIFY(list.renamemember("amy", "zack"));
    QCOMPARE(list.entries(), (QStringList{"czack", "cbob", "ccat"}));
    QCOMPARE(list.rowOf("ZACK"), 0);
    QVERIFY(!list.find("amy"));
    // A newcomer with the old name finds its own place beside it.
    QVERIFY(list.addmember("amy"));
    QCOMPARE(list.entries().size(), 4);
    QCOMPARE(list.rowOf("amy"), 1);
    // Its next class change sorts it again.
    QVERIFY(list.setclass("zack", MemberClass::Other));
    // Other uses the same letter c as plain members, and within that class "zack" sorts after
    // "cat", so it moves to the end.
    QCOMPARE(list.entries().last(), QStringLiteral("czack"));
}

// The new class is given as its letter and cast to MemberClass. The surrounding names "@aaa" and
// "zzz" make bob change rows whenever its class moves it.
void TestUserList::classChanges_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<char>("newClass");
    QTest::addColumn<QString>("shown");
    QTest::newRow("+o") << "bob" << 'a' << "@bob";
    QTest::newRow("+v on an operator") << "@bob" << 'b' << "+bob";
    // A member holds only one class, so setting c on "@+bob" drops both signs.
    QTest::newRow("-o on a voiced operator") << "@+bob" << 'c' << "bob";
    QTest::newRow("-v") << "+bob" << 'c' << "bob";
}

void TestUserList::classChanges() {
    QFETCH(QString, start);
    QFETCH(char, newClass);
    QFETCH(QString, shown);
    UserList list;
    list.fillmembers({start, "@aaa", "zzz"}, "me");
    // The selection flag must travel with the member when it moves to a new row, and
    // selectedmembers reports the bare nick.
    list.memberAt(list.rowOf("bob"))->selected = true;
    QVERIFY(list.setclass("BOB", MemberClass(newClass)));
    QCOMPARE(list.find("bob")->shownText(), shown);
    QVERIFY(list.find("bob")->selected);
    QCOMPARE(list.selectedmembers(), QStringList{"bob"});
    QVERIFY(!list.setclass("nobody", MemberClass::Operator));
}

void TestUserList::rowsFollowTheOrder() {
    UserList list;
    list.fillmembers({"@op", "+v", "x"}, "me");
    // Rows outside 0..count-1 give null on both sides, and rowOf gives -1 for an unknown nick.
    QCOMPARE(list.memberAt(-1), nullptr);
    QCOMPARE(list.memberAt(3), nullptr);
    QCOMPARE(list.rowOf("x"), 2);
    QCOMPARE(list.rowOf("missing"), -1);
}

// Since 3001 is prime and 7919 is not a multiple of it, (i * 7919) % 3001 gives a distinct number
// for each i from 0 to 2999, so all 3000 nicks are different. A name is an operator when i is a
// multiple of 7, and otherwise voiced when i is a multiple of 5.
void TestUserList::manyMembersStayOrdered() {
    UserList list;
    QStringList names;
    for (int i = 0; i < 3000; ++i)
        names << QStringLiteral("%1nick%2").arg(i % 7 == 0 ? "@" : i % 5 == 0 ? "+" : "")
                     .arg((i * 7919) % 3001);
    list.fillmembers(names, "me");
    // Every third nick is removed and every eleventh nick from i = 1 is made an operator, so the
    // order must survive both deletions and moves.
    for (int i = 0; i < 3000; i += 3)
        list.removemember(QStringLiteral("nick%1").arg((i * 7919) % 3001));
    for (int i = 1; i < 3000; i += 11)
        list.setclass(QStringLiteral("nick%1").arg((i * 7919) % 3001), MemberClass::Operator);
    const QStringList entries = list.entries();
    QCOMPARE(entries.size(), list.count());
    // The class letter leads each entry, so a case-folded comparison of whole entries checks class
    // first and then name, and ties fall back to a raw comparison. mid(1) strips the letter to get
    // the nick back for rowOf.
    for (qsizetype row = 1; row < entries.size(); ++row) {
        const QString a = entries[row - 1].toCaseFolded(), b = entries[row].toCaseFolded();
        QVERIFY2(a < b || (a == b && entries[row - 1] < entries[row]), qPrintable(entries[row]));
        QCOMPARE(list.rowOf(entries[row].mid(1)), row);
        QCOMPARE(list.memberAt(row)->entryText(), entries[row]);
    }
}

QTEST_GUILESS_MAIN(TestUserList)
#include "tst_chats_userlist.moc"
