#pragma once

#include <QString>

namespace zephlin {

// One sound device: a file at a time, asked whether it still plays.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Starts the file, ending what played before. False when it can't.
    virtual bool play(const QString& path) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

} // namespace zephlin
