#pragma once

#include "extras/audioplayer.h"

#include <QObject>

#include <memory>

class QAudioSink;

namespace zephlin {

class MidiStream;
class MidiSynth;

// MIDI files rendered to sound by FluidSynth with a General MIDI soundfont,
// a little at a time as the output asks for it, on the default output.
class MidiPlayer : public QObject, public AudioPlayer {
    Q_OBJECT
public:
    static QString defaultSoundFont();

    explicit MidiPlayer(const QString& soundFont = defaultSoundFont(), QObject* parent = nullptr);
    ~MidiPlayer() override;
    // False for a file that is not MIDI or when the soundfont can't load.
    bool play(const QString& path) override;
    void stop() override;
    bool isPlaying() const override;

private:
    void outputStateChanged();

    QString m_soundFont;
    std::unique_ptr<MidiSynth> m_synth; // made at the first file
    std::unique_ptr<MidiStream> m_stream;
    QAudioSink* m_sink = nullptr;
    int m_run = 0; // counts the files started
};

} // namespace zephlin
