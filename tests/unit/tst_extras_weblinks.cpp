// The address a web link hands to the browser, and which program gets it:
// fake browsers written by the test stand for the desktop's and the user's.
#include "extras/shippedhelp.h"
#include "extras/weblinks.h"
#include "settings/settings.h"
#include "support/recorders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

class TestExtrasWebLinks : public QObject {
    Q_OBJECT
private slots:
    void normaliseUrl_data();
    void normaliseUrl();
    void openLink_data();
    void openLink();
    void answerComesFromTheEventLoop();
    void helpPages();
};

void TestExtrasWebLinks::normaliseUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::newRow("bare host and path") << "www.example.com/a/b"
                                        << "http://www.example.com/a/b";
    QTest::newRow("bare host") << "www.example.com"
                               << "http://www.example.com";
    QTest::newRow("full address") << "http://www.example.com/a"
                                  << "http://www.example.com/a";
    QTest::newRow("ends with its host") << "http://www.example.com"
                                        << "http://www.example.com/";
    QTest::newRow("scheme lower-cased") << "HTTP://Example.com/X"
                                        << "http://Example.com/X";
    QTest::newRow("other scheme") << "ftp://files.example.org/pub"
                                  << "ftp://files.example.org/pub";
    // Three slashes after file: are left as they are, and so is the | in the path.
    QTest::newRow("three slashes kept") << "file:///c|/help/index.htm"
                                        << "file:///c|/help/index.htm";
    QTest::newRow("local help page") << "file:///home/me/Help/index.htm"
                                     << "file:///home/me/Help/index.htm";
    QTest::newRow("backslashes") << "www.example.com\\a\\b"
                                 << "http://www.example.com/a/b";
    QTest::newRow("backslashes after the scheme") << "http:\\\\example.com\\a"
                                                  << "http://example.com/a";
    QTest::newRow("in brackets") << "(www.example.com)"
                                 << "http://(www.example.com)";
    // A scheme with no host is returned unchanged, with no slash added.
    QTest::newRow("only the scheme") << "http://"
                                     << "http://";
    // A colon or slashes further on are not the scheme or the host.
    QTest::newRow("port without scheme") << "www.example.com:8080/x"
                                         << "http://www.example.com:8080/x";
    QTest::newRow("address in the query") << "www.example.com/go?to=http://other.org/p"
                                          << "http://www.example.com/go?to=http://other.org/p";
    QTest::newRow("three slashes later in the path") << "http://example.com/a///b"
                                                     << "http://example.com/a///b";
    QTest::newRow("colon in the path") << "www.example.com/a:b"
                                       << "http://www.example.com/a:b";
    // A 300-character path comes back whole, so no length limit cuts the address.
    QTest::newRow("whole address kept")
        << "www.x.org/" + QString(300, u'a') << "http://www.x.org/" + QString(300, u'a');
}

void TestExtrasWebLinks::normaliseUrl() {
    QFETCH(QString, text);
    QFETCH(QString, sent);
    // Qualified with the namespace, because inside this slot the unqualified name would find the
    // member function of the same name.
    QCOMPARE(zephlin::normaliseUrl(text), sent);
}

namespace {
// Shell scripts standing for browsers: each writes its name and arguments,
// one a line, to the log, then exits with its code.
struct Browsers {
    QTemporaryDir dir;
    QString log() const { return dir.filePath("log"); }
    // The %1, %2 and %3 placeholders take the name, the log path and the exit code. An empty path
    // comes back when the file cannot be written, and the owner read, write and execute bits let
    // the script run.
    QString make(const QString& name, int exitCode) {
        const QString path = dir.filePath(name);
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly)) return {};
        script.write(
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"%1 $a\" >> \"%2\"; done\n"
                           "exit %3\n")
                .arg(name, log())
                .arg(exitCode)
                .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QStringList logged() const {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly)) return {};
        // Empty lines are dropped, and a log that was never written gives an empty list, so a
        // browser that never started leaves nothing here.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};
} // namespace

void TestExtrasWebLinks::openLink_data() {
    QTest::addColumn<int>("defaultExit"); // -1: no such program
    QTest::addColumn<bool>("override");
    QTest::addColumn<int>("insteadExit"); // -1: no such program
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<bool>("accepted");
    // The address holds %20, & and $HOME; a shell would split or expand them and re-encoding would
    // change them, so the logged line must match the address exactly.
    const QString url = QStringLiteral("http://example.org/a%20b?q=1&r=$HOME");
    QTest::newRow("desktop's default") << 0 << false << 0 << QStringList{"default " + url} << true;
    QTest::newRow("default fails") << 1 << false << 0 << QStringList{"default " + url} << false;
    QTest::newRow("no default") << -1 << false << 0 << QStringList{} << false;
    QTest::newRow("program instead") << 0 << true << 0 << QStringList{"instead " + url} << true;
    // With override on, the program set instead is tried first. When it exits non-zero or is
    // missing, the desktop's default is tried next, and the log shows both in that order.
    QTest::newRow("program instead fails, default takes it")
        << 0 << true << 3 << QStringList{"instead " + url, "default " + url} << true;
    QTest::newRow("program instead missing, default takes it")
        << 0 << true << -1 << QStringList{"default " + url} << true;
    QTest::newRow("neither") << 1 << true << 1 << QStringList{"instead " + url, "default " + url}
                             << false;
}

void TestExtrasWebLinks::openLink() {
    QFETCH(int, defaultExit);
    QFETCH(bool, override);
    QFETCH(int, insteadExit);
    QFETCH(QStringList, logged);
    QFETCH(bool, accepted);
    Browsers b;
    QVERIFY(b.dir.isValid());
    const QString missing = b.dir.filePath("missing");
    // A missing program is given as a path in the temporary folder that is never created.
    BrowserSettings settings{override, insteadExit < 0 ? missing : b.make("instead", insteadExit)};
    RecordingFrontEnd ui;
    ProcessStarter starter;
    WebLinks links(settings, starter, ui, b.dir.path() + u'/');
    links.setDefaultBrowser(defaultExit < 0 ? missing : b.make("default", defaultExit));
    int answers = 0;
    // result starts opposite to the expected answer, so a callback that never sets it fails the
    // compare.
    bool result = !accepted;
    links.openLink(QStringLiteral("example.org/a%20b?q=1&r=$HOME"), [&](bool ok) {
        ++answers;
        result = ok;
    });
    // The answer comes from the event loop after the processes finish, so the test waits up to ten
    // seconds for exactly one call.
    QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 10000);
    QCOMPARE(result, accepted);
    // The address goes as one argument, untouched by any shell.
    QCOMPARE(b.logged(), logged);
    // Every failure writes the same single status line, and success writes none.
    QCOMPARE(ui.statuses,
             accepted ? QStringList{} : QStringList{QStringLiteral("Unable to find Browser.")});
}

void TestExtrasWebLinks::answerComesFromTheEventLoop() {
    // Even a program that can't start answers after the caller has returned.
    QTemporaryDir dir;
    BrowserSettings settings;
    RecordingFrontEnd ui;
    ProcessStarter starter;
    WebLinks links(settings, starter, ui, dir.path() + u'/');
    links.setDefaultBrowser(dir.filePath("missing"));
    int answers = 0;
    links.openLink(QStringLiteral("www.example.org"), [&](bool) { ++answers; });
    // openLink has returned without calling back.
    QCOMPARE(answers, 0);
    QTRY_COMPARE(answers, 1);
}

void TestExtrasWebLinks::helpPages() {
    Browsers b;
    const QString home = b.dir.path() + u'/';
    const QString help = home + QStringLiteral("Help/");
    // installShippedHelp writes the shipped pages into Help/ under the temporary home and reports
    // success.
    QVERIFY(installShippedHelp(help));
    const QStringList pages = shippedHelpPages();
    QVERIFY(pages.contains(QStringLiteral("index.htm")));
    for (const QString& page : pages) {
        QFile file(help + page);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("<h1>"));
        // Every page it links to is shipped too.
        for (qsizetype at = text.indexOf("href=\""); at >= 0;
             at = text.indexOf("href=\"", at + 1)) {
            // href=" is six characters long, so the link text runs from at + 6 up to the next
            // double quote.
            const qsizetype end = text.indexOf('"', at + 6);
            QVERIFY2(pages.contains(QString::fromUtf8(text.mid(at + 6, end - at - 6))),
                     qPrintable(page));
        }
    }
    // A page the user changed is left alone.
    QFile index(help + QStringLiteral("index.htm"));
    // Overwrites index.htm with four bytes; write must report all four.
    QVERIFY(index.open(QIODevice::WriteOnly) && index.write("mine") == 4);
    index.close();
    QVERIFY(installShippedHelp(help));
    QVERIFY(index.open(QIODevice::ReadOnly));
    QCOMPARE(index.readAll(), QByteArray("mine"));

    BrowserSettings settings;
    RecordingFrontEnd ui;
    ProcessStarter starter;
    WebLinks links(settings, starter, ui, home);
    links.setDefaultBrowser(b.make("default", 0));
    bool done = false;
    links.openHelp([&](bool) { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(b.logged(), QStringList{"default file://" + help + "index.htm"});
}

QTEST_GUILESS_MAIN(TestExtrasWebLinks)
#include "tst_extras_weblinks.moc"
