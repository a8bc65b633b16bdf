/*
 * Plays MIDI files by rendering them with FluidSynth into 16-bit stereo at 44100 Hz, pulled on
 * demand by a QAudioSink. MidiPlayer owns one MidiSynth, created at the first play and kept
 * afterwards, and one MidiStream per file. That stream is the QIODevice the sink reads from. Each
 * play first stops the previous file. The sink's state changes decide when a file and its
 * half-second tail have drained, and a run counter keeps a late queued stop from ending a newer
 * file.
 */
#include "audio/midiplayer.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QMutex>

#include <fluidsynth.h>

namespace zephlin {

namespace {
constexpr int SampleRate = 44100;
constexpr int Channels = 2;
// After the last note: room for the notes to die away.
constexpr qint64 TailFrames = SampleRate / 2;

// Installed for the warning, info and debug levels so FluidSynth prints nothing for them.
void quietLog(int, const char*, void*) {}
} // namespace

// The synth with its soundfont, loaded once: the font is most of the work.
class MidiSynth {
public:
    explicit MidiSynth(const QString& soundFont) {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, quietLog, nullptr);
        m_settings = new_fluid_settings();
        fluid_settings_setnum(m_settings, "synth.sample-rate", SampleRate);
        // Time runs with the samples rendered, not the wall clock.
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        fluid_settings_setint(m_settings, "synth.lock-memory", 0);
        m_synth = new_fluid_synth(m_settings);
        const QByteArray font = QFile::encodeName(soundFont);
        // False when the synth could not be made or the soundfont failed to load; synth() then
        // returns null and play gives up.
        m_loaded = m_synth && fluid_synth_sfload(m_synth, font.constData(), 1) != FLUID_FAILED;
    }
    ~MidiSynth() {
        delete_fluid_synth(m_synth);
        delete_fluid_settings(m_settings);
    }
    fluid_synth_t* synth() const { return m_loaded ? m_synth : nullptr; }

private:
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    bool m_loaded = false;
};

// One file's sound, rendered on demand as the output pulls it.
class MidiStream : public QIODevice {
public:
    explicit MidiStream(fluid_synth_t* synth) : m_synth(synth) {}
    ~MidiStream() override {
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
        }
        // Notes the file left sounding must not start the next one.
        fluid_synth_system_reset(m_synth);
    }

    bool load(const QString& path) {
        const QByteArray file = QFile::encodeName(path);
        // Checked before a player is made, so a file that is not MIDI fails without creating one.
        if (!fluid_is_midifile(file.constData())) return false;
        m_player = new_fluid_player(m_synth);
        if (!m_player || fluid_player_add(m_player, file.constData()) != FLUID_OK ||
            fluid_player_play(m_player) != FLUID_OK)
            return false;
        // Opened only after the player started; a failure in any earlier step leaves the device
        // closed.
        return open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // The stream ends only when the tail has been counted down to zero, not when the player
    // finishes.
    bool atEnd() const override { return m_tailLeft == 0; }
    qint64 bytesAvailable() const override {
        // A fixed 4096 bytes while sound remains, since the samples don't exist until readData
        // renders them.
        return m_tailLeft == 0 ? 0 : 4096 + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const QMutexLocker lock(&m_mutex);
        const qint64 frameBytes = Channels * qint64(sizeof(qint16));
        // Each frame is 2 channels of 2 bytes, so 4 bytes; e.g. maxSize 10000 gives 2500 frames,
        // and no call renders more than 8192.
        qint64 frames = std::min<qint64>(maxSize / frameBytes, 8192);
        // Once the player is done only the rest of the tail is rendered: with 1000 tail frames
        // left, a 2500-frame request gives 1000.
        if (fluid_player_get_status(m_player) == FLUID_PLAYER_DONE)
            frames = std::min(frames, m_tailLeft);
        // Zero frames means the tail is used up, which atEnd also reports.
        if (frames <= 0) return 0;
        // Interleaved output into one buffer: left samples start at offset 0 and right at offset
        // 1, each stepping by 2.
        if (fluid_synth_write_s16(m_synth, int(frames), data, 0, 2, data, 1, 2) != FLUID_OK)
            return -1;
        // Only frames rendered after the player finished count against the tail.
        if (fluid_player_get_status(m_player) == FLUID_PLAYER_DONE) m_tailLeft -= frames;
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QMutex m_mutex;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
    qint64 m_tailLeft = TailFrames;
};

QString MidiPlayer::defaultSoundFont() {
    // The first of these files that exists; an empty string when none does, which makes every play
    // fail.
    for (const char* path :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (QFileInfo::exists(QLatin1String(path))) return QLatin1String(path);
    return QString();
}

MidiPlayer::MidiPlayer(const QString& soundFont, QObject* parent)
    : QObject(parent), m_soundFont(soundFont) {}

MidiPlayer::~MidiPlayer() {
    stop();
}

bool MidiPlayer::play(const QString& path) {
    // Any earlier file is stopped first, even when this one then fails to start.
    stop();
    if (m_soundFont.isEmpty() || !QFileInfo(path).isFile()) return false;
    // Made once and reused. If the font failed to load, m_synth stays and every later play fails
    // too.
    if (!m_synth) m_synth = std::make_unique<MidiSynth>(m_soundFont);
    if (!m_synth->synth()) return false;
    auto stream = std::make_unique<MidiStream>(m_synth->synth());
    if (!stream->load(path)) return false;
    QAudioFormat format;
    format.setSampleRate(SampleRate);
    format.setChannelCount(Channels);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    // Without a default output that supports 16-bit stereo at 44100 Hz, the new stream is dropped
    // and nothing plays.
    if (output.isNull() || !output.isFormatSupported(format)) return false;
    m_stream = std::move(stream);
    // Each started file gets a new run number, which the queued stop in outputStateChanged
    // compares against.
    ++m_run;
    m_sink = new QAudioSink(output, format, this);
    connect(m_sink, &QAudioSink::stateChanged, this, &MidiPlayer::outputStateChanged);
    m_sink->start(m_stream.get());
    // A sink that failed to start is taken down at once, so isPlaying stays false.
    if (m_sink->error() != QAudio::NoError) {
        stop();
        return false;
    }
    return true;
}

// Pulled dry: the file and its tail have been handed over.
void MidiPlayer::outputStateChanged() {
    if (!m_sink) return;
    // Idle alone may only mean no data for now; the file is finished only once the stream also
    // reports its end.
    const bool drained = m_sink->state() == QAudio::IdleState && m_stream && m_stream->atEnd();
    const bool failed =
        m_sink->state() == QAudio::StoppedState && m_sink->error() != QAudio::NoError;
    if (!drained && !failed) return;
    // Not from inside the sink's own signal; and not a newer file's sink.
    QMetaObject::invokeMethod(
        this,
        [this, run = m_run] {
            if (run == m_run) stop();
        },
        Qt::QueuedConnection);
}

void MidiPlayer::stop() {
    if (m_sink) {
        // Disconnected first so the stop below sends no state change back into outputStateChanged.
        m_sink->disconnect(this);
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    // The stream goes after the sink that reads it; its destructor resets the synth.
    m_stream.reset();
}

bool MidiPlayer::isPlaying() const {
    // True from a successful play until stop, including the tail.
    return m_sink != nullptr;
}

} // namespace zephlin
