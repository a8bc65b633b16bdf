// The real players make real sound: a PulseAudio null sink of the test's own
// is recorded while a wave tone and a MIDI note play, and the tone is found
// in what came out.
#include "audio/midiplayer.h"
#include "audio/waveplayer.h"
#include "extras/sounds.h"
#include "support/nullsink.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace zephlin;

namespace {
constexpr int Rate = 44100;
constexpr qsizetype Block = Rate / 10;

// One second of a sine tone, 16-bit mono.
QByteArray waveTone(double frequency) {
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < Rate; ++i)
        out << qint16(12000 * std::sin(2 * M_PI * frequency * i / Rate));
    QByteArray file;
    QDataStream w(&file, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + pcm.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(1) << quint32(Rate) << quint32(Rate * 2) << quint16(2)
      << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(pcm.size());
    return file + pcm;
}

// One flute A4 (440 Hz) held for a second: format 0, 480 ticks a quarter at
// the default 120 beats a minute.
QByteArray midiNote() {
    const QByteArray track = QByteArray::fromHex("00C049"     // flute
                                                 "00904564"   // A4 on
                                                 "8740804540" // 960 ticks later, off
                                                 "00FF2F00");
    QByteArray file = QByteArray::fromHex("4D546864000000060000000101E0") + "MTrk";
    QDataStream w(&file, QIODevice::Append);
    w << quint32(track.size());
    return file + track;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The strongest share of `frequency` in any block after `from`.
double bestShare(const QList<qint16>& samples, qsizetype from, double frequency) {
    double best = 0;
    for (qsizetype at = from; at + Block <= samples.size(); at += Block / 2)
        best = std::max(best, toneShare(samples, at, Block, frequency, Rate));
    return best;
}
} // namespace

class TestAudioNullSink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void toneComesOut_data();
    void toneComesOut();
    void filesThatDoNotPlay();
    void skipIfBusyOnARealPlayer();

private:
    // Waits until the tone shows in what was recorded after `from`.
    bool heard(qsizetype from, double frequency, double* share);

    std::unique_ptr<NullSink> m_sink;
    QTemporaryDir m_dir;
};

void TestAudioNullSink::initTestCase() {
    m_sink = std::make_unique<NullSink>();
    if (!m_sink->start()) QSKIP(qPrintable("no PulseAudio null sink here: " + m_sink->error()));
    // Before Qt Multimedia looks for outputs.
    qputenv("PULSE_SERVER", m_sink->server().toUtf8());
    QVERIFY2(m_sink->startRecording(Rate), qPrintable(m_sink->error()));
    QVERIFY(writeFile(m_dir.filePath("Tone.WAV"), waveTone(880)));
    QVERIFY(writeFile(m_dir.filePath("note.mid"), midiNote()));
    QVERIFY(writeFile(m_dir.filePath("not-midi.mid"), "RIFF, not a song"));
    QVERIFY(writeFile(m_dir.filePath("not-wave.wav"), "MThd, not a wave"));
}

void TestAudioNullSink::cleanupTestCase() {
    m_sink.reset();
}

bool TestAudioNullSink::heard(qsizetype from, double frequency, double* share) {
    // Up to 15 s: the first sound may wait for the output to open.
    return QTest::qWaitFor(
        [&] {
            *share = bestShare(m_sink->samples(), from, frequency);
            return *share > 0.5;
        },
        15000);
}

void TestAudioNullSink::toneComesOut_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("frequency");
    QTest::newRow("wave") << "Tone.WAV" << 880.0;
    QTest::newRow("midi") << "note.mid" << 440.0;
}

void TestAudioNullSink::toneComesOut() {
    QFETCH(QString, file);
    QFETCH(double, frequency);
    WavePlayer wav;
    MidiPlayer mid;
    QVERIFY2(!MidiPlayer::defaultSoundFont().isEmpty(), "no General MIDI soundfont installed");
    SoundSettings settings;
    Sounds sounds(settings, m_dir.path() + u'/', wav, mid);
    const qsizetype from = m_sink->samples().size();
    sounds.playSound(false, m_dir.filePath(file));
    QVERIFY(wav.isPlaying() || mid.isPlaying());
    double share = 0;
    QVERIFY2(heard(from, frequency, &share), qPrintable(QString::number(share)));
    // A frequency that was not played is not found in the same recording.
    QVERIFY(bestShare(m_sink->samples(), from, frequency * 1.37) < 0.2);
    // The player says when it is done.
    QTRY_VERIFY_WITH_TIMEOUT(!wav.isPlaying() && !mid.isPlaying(), 15000);
}

void TestAudioNullSink::filesThatDoNotPlay() {
    MidiPlayer mid;
    QVERIFY(!mid.play(m_dir.filePath("not-midi.mid")));
    QVERIFY(!mid.play(m_dir.filePath("missing.mid")));
    QVERIFY(!mid.isPlaying());
    MidiPlayer noFont(m_dir.filePath("missing.sf2"));
    QVERIFY(!noFont.play(m_dir.filePath("note.mid")));
    WavePlayer wav;
    QVERIFY(!wav.play(m_dir.filePath("missing.wav")));
    QVERIFY(!wav.isPlaying());
    // A broken wave never counts as playing for long.
    wav.play(m_dir.filePath("not-wave.wav"));
    QTRY_VERIFY_WITH_TIMEOUT(!wav.isPlaying(), 10000);
}

void TestAudioNullSink::skipIfBusyOnARealPlayer() {
    WavePlayer wav;
    MidiPlayer mid;
    SoundSettings settings;
    Sounds sounds(settings, m_dir.path() + u'/', wav, mid);
    QVERIFY(mid.play(m_dir.filePath("note.mid")));
    QVERIFY(mid.isPlaying());
    // The MIDI player is busy: a sound that may skip is lost, one that
    // restarts begins again; stopping ends it at once.
    sounds.playSound(true, m_dir.filePath("not-midi.mid"));
    QVERIFY(mid.isPlaying());
    sounds.playSound(false, m_dir.filePath("not-midi.mid"));
    QVERIFY(!mid.isPlaying());
    QVERIFY(mid.play(m_dir.filePath("note.mid")));
    sounds.stopAllSounds();
    QVERIFY(!mid.isPlaying());
}

QTEST_GUILESS_MAIN(TestAudioNullSink)
#include "tst_audio_nullsink.moc"
