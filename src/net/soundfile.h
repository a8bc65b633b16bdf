#pragma once

#include <QString>

namespace zephlin {

// A sound file named by another user, looked up in the sound folder: the
// name as given first, else the first entry whose name matches without
// regard to case, since peers on other systems rarely keep the case of a
// file. A name with "/", "\" or ".." is refused, and so is a file that
// turns out to lie outside the folder (a link out of it), and so is any
// file that is not a sound (.wav, .mid, .midi, .mp2, .mp3). Empty when no
// such file is there.
QString findSoundFile(const QString& folder, const QString& name);

} // namespace zephlin
