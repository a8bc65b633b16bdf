// Sound names from the network: found in the sound folder whatever their
// case, never outside it.
#include "net/soundfile.h"
#include "support/dispatchharness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

class TestSounds : public QObject {
    Q_OBJECT
private slots:
    // Builds a sound folder with names that differ only by case, a subfolder, a directory named
    // like a sound, two non-sound files, and two symlinks: one to a file outside the folder and
    // one to a file inside it.
    void initTestCase();
    void namesFromTheNetwork_data();
    void namesFromTheNetwork();
    void noFolderNoSound();

private:
    QTemporaryDir m_root;
    // Resolved with canonicalFilePath, so that paths built from it can be compared with what
    // findSoundFile returns.
    QString m_folder; // canonical
};

namespace {
bool makeFile(const QString& path) {
    QFile file(path);
    // A file counts as made only if it opened and all four bytes were written.
    return file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4;
}
} // namespace

void TestSounds::initTestCase() {
    QVERIFY(m_root.isValid());
    const QDir root(m_root.path());
    // folder.wav is created as a directory, so a name matching it must be refused as not being a
    // file.
    QVERIFY(root.mkpath("sounds/sub") && root.mkpath("sounds/folder.wav"));
    m_folder = QFileInfo(root.filePath("sounds")).canonicalFilePath();
    const QDir folder(m_folder);
    for (const char* name : {"Tune.WAV", "ding.wav", "Ding.wav", "\u00dcmlaut.wav", "sub/inner.wav",
                             "zephlin.ini", "zepsrvs.txt", "Song.MIDI"})
        QVERIFY(makeFile(folder.filePath(QString::fromUtf8(name))));
    QVERIFY(makeFile(root.filePath("secret.wav")));
    // link.wav leads outside the folder; Alias.wav leads to ding.wav inside it.
    QVERIFY(QFile::link(root.filePath("secret.wav"), folder.filePath("link.wav")));
    QVERIFY(QFile::link(folder.filePath("ding.wav"), folder.filePath("Alias.wav")));
}

void TestSounds::namesFromTheNetwork_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // in the sound folder; empty: nothing
    QTest::newRow("as stored") << "Tune.WAV" << "Tune.WAV";
    QTest::newRow("lower case") << "tune.wav" << "Tune.WAV";
    QTest::newRow("upper case, blanks around") << "  TUNE.wav  " << "Tune.WAV";
    // ding.wav and Ding.wav both exist, so an exact-case match is chosen over a case-insensitive
    // one.
    QTest::newRow("exact case wins") << "Ding.wav" << "Ding.wav";
    QTest::newRow("exact case wins, lower") << "ding.wav" << "ding.wav";
    // Case matching also covers letters beyond ASCII: ü finds Ü.
    QTest::newRow("beyond ASCII") << "\u00fcmlaut.WAV" << "\u00dcmlaut.wav";
    // A link inside the folder resolves to its target, ding.wav.
    QTest::newRow("link inside the folder") << "alias.wav" << "ding.wav";
    QTest::newRow("parent folder") << "../secret.wav" << "";
    QTest::newRow("parent folder, backslash") << "..\\secret.wav" << "";
    QTest::newRow("dots alone") << ".." << "";
    QTest::newRow("one dot") << "." << "";
    QTest::newRow("dots inside") << "x..wav" << "";
    QTest::newRow("subfolder") << "sub/inner.wav" << "";
    QTest::newRow("subfolder, other case") << "SUB/INNER.WAV" << "";
    QTest::newRow("absolute") << "/etc/passwd" << "";
    QTest::newRow("link out of the folder") << "link.wav" << "";
    QTest::newRow("link out, other case") << "LINK.WAV" << "";
    QTest::newRow("a folder") << "FOLDER.wav" << "";
    QTest::newRow("missing") << "missing.wav" << "";
    QTest::newRow("empty") << "   " << "";
    QTest::newRow("midi, other case") << "song.midi" << "Song.MIDI";
    // Files that exist in the folder are still refused when they are not sounds, such as the
    // settings file and the server list.
    QTest::newRow("settings file") << "zephlin.ini" << "";
    QTest::newRow("server list, other case") << "ZEPSRVS.TXT" << "";
    // A NUL inside the name must not cut it down to tune.wav.
    QTest::newRow("NUL inside") << QStringLiteral("tune.wav") + QChar(0) + "x" << "";
}

// Checks findSoundFile directly, then through the dispatcher: a CTCP SOUND must play the same
// path, and a request must send it.
void TestSounds::namesFromTheNetwork() {
    QFETCH(QString, name);
    QFETCH(QString, found);
    const QString path = found.isEmpty() ? QString() : QDir(m_folder).filePath(found);
    QCOMPARE(findSoundFile(m_folder, name), path);
    const QStringList expected = path.isEmpty() ? QStringList() : QStringList{path};

    DispatchHarness h;
    h.sounds.folder = m_folder;
    h.sounds.accept = true;
    // A CTCP SOUND plays it.
    h.recv(":bob!b@h PRIVMSG me :\x01SOUND " + name + "\x01");
    QCOMPARE(h.sounds.played, expected);
    // Another user's sound never cuts into one already playing.
    QCOMPARE(h.sounds.skipIfBusy, QList<bool>(expected.size(), true));
    // A sound request sends it.
    h.recv(":bob!b@h PRIVMSG me :!me " + name);
    QCOMPARE(h.dccOffers.sentFiles, path.isEmpty() ? QStringList() : QStringList{"bob " + path});
}

void TestSounds::noFolderNoSound() {
    // An empty folder would name files beside the program's working folder.
    QVERIFY(QDir::setCurrent(m_folder));
    QVERIFY(QFileInfo::exists("Tune.WAV"));
    QCOMPARE(findSoundFile(QString(), "Tune.WAV"), QString());
    QCOMPARE(findSoundFile(m_root.filePath("nowhere"), "Tune.WAV"), QString());
}

QTEST_GUILESS_MAIN(TestSounds)
#include "tst_net_sounds.moc"
