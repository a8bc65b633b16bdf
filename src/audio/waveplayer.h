#pragma once

#include "extras/audioplayer.h"

#include <QObject>

class QSoundEffect;

namespace zephlin {

// Wave files through Qt Multimedia's sound effect on the default output.
class WavePlayer : public QObject, public AudioPlayer {
    Q_OBJECT
public:
    explicit WavePlayer(QObject* parent = nullptr);
    ~WavePlayer() override;
    bool play(const QString& path) override;
    void stop() override;
    // Also while the file is still loading.
    bool isPlaying() const override;

private:
    QSoundEffect* m_effect = nullptr;
    bool m_loading = false;
};

} // namespace zephlin
