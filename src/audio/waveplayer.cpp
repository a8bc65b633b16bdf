/*
 * Plays wave files through a QSoundEffect and keeps a loading flag, so isPlaying is already true
 * between play and the effect actually sounding. The flag clears when loading ends, when the
 * playing state changes, or on stop.
 */
#include "audio/waveplayer.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace zephlin {

WavePlayer::WavePlayer(QObject* parent) : QObject(parent), m_effect(new QSoundEffect(this)) {
    connect(m_effect, &QSoundEffect::statusChanged, this, [this] {
        if (m_effect->status() != QSoundEffect::Loading) m_loading = false;
    });
    connect(m_effect, &QSoundEffect::playingChanged, this, [this] { m_loading = false; });
}

WavePlayer::~WavePlayer() = default;

bool WavePlayer::play(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(path));
    // Only an error seen right after the source is set fails play; a load that fails later still
    // returns true.
    if (m_effect->status() == QSoundEffect::Error) return false;
    m_loading = m_effect->status() == QSoundEffect::Loading;
    m_effect->play();
    return true;
}

void WavePlayer::stop() {
    m_loading = false;
    m_effect->stop();
}

bool WavePlayer::isPlaying() const {
    return m_loading || m_effect->isPlaying();
}

} // namespace zephlin
