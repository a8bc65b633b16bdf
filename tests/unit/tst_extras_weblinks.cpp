// The address a web link hands to the browser.
#include "extras/weblinks.h"

#include <QTest>

using namespace zephlin;

class TestExtrasWebLinks : public QObject {
    Q_OBJECT
private slots:
    void normaliseUrl_data();
    void normaliseUrl();
};

void TestExtrasWebLinks::normaliseUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::newRow("bare host and path") << "www.example.com/a/b"
                                        << "http://www.example.com/a/b";
    QTest::newRow("full address") << "http://www.example.com/a"
                                  << "http://www.example.com/a";
    QTest::newRow("ends with its host") << "http://www.example.com"
                                        << "http://www.example.com/";
    QTest::newRow("scheme lower-cased") << "HTTP://Example.com/X"
                                        << "http://Example.com/X";
    QTest::newRow("three slashes kept") << "file:///c|/help/index.htm"
                                        << "file:///c|/help/index.htm";
    QTest::newRow("backslashes") << "www.example.com\\a\\b"
                                 << "http://www.example.com/a/b";
    QTest::newRow("in brackets") << "(www.example.com)"
                                 << "http://(www.example.com)";
    QTest::newRow("first 255 characters")
        << "www.x.org/" + QString(300, u'a') << "http://www.x.org/" + QString(245, u'a');
}

void TestExtrasWebLinks::normaliseUrl() {
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QCOMPARE(zephlin::normaliseUrl(text), sent);
}

QTEST_GUILESS_MAIN(TestExtrasWebLinks)
#include "tst_extras_weblinks.moc"
