#pragma once

#include "settings/settings.h"

#include <QString>

namespace zephlin {

// Whether an event's sound cuts into the one playing on its player.
enum class SoundRule { Restart, SkipIfBusy };

struct EventSoundRow {
    const char* name; // shown on the sounds page; events find their row by it
    SoundRule rule;
};

// The 35 rows in their fixed order.
const EventSoundRow& eventSoundRow(int index);

// A row as the sounds page shows it: the name, and " - " and the file when
// one is linked.
QString eventSoundText(int index, const EventSoundLink& link);

// The first row that is on, has a file and whose name holds the event name
// (without regard to case); -1 when none.
int findEventSound(const SoundSettings& sound, const QString& eventName);

// The player a file goes to: wave files by their name, everything else MIDI.
bool isWaveFile(const QString& path);

} // namespace zephlin
