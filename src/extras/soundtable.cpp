/*
 * Holds the fixed table of event sounds, each a display name and a rule for whether it interrupts
 * a sound already playing, and answers lookups on it. A row's index is shared with the event links
 * in SoundSettings, so Rows[i] pairs with sound.events[i]; the page text and the wave-or-MIDI
 * choice are built from a row or its linked file.
 */
#include "extras/soundtable.h"

#include <QFileInfo>

#include <array>

namespace zephlin {

namespace {
constexpr SoundRule R = SoundRule::Restart;
constexpr SoundRule S = SoundRule::SkipIfBusy;

// Row 3's "as Left" is what its event is called too.
constexpr std::array<EventSoundRow, EventSoundCount> Rows{{
    {"You Connecting to Server", R},
    {"You Disconnecting from Server", R},
    {"A User on your Notify List has Joined IRC", S},
    {"A User on your Notify List as Left IRC", S},
    {"You Joining Channel", R},
    {"You Leaving Channel", R},
    {"You Being Kicked from Channel", R},
    {"A User is Joining Channel", S},
    {"A User is Leaving Channel", S},
    {"A User is Kicked from Channel", S},
    {"A User is Quitting IRC", S},
    {"You Receiving Invitation to Join a Channel", S},
    {"You are Promoted to Channel Operator", R},
    {"You are No longer Channel Operator", S},
    {"You are Promoted to Channel Voice", S},
    {"You are No longer Channel Voice", S},
    {"A User is Promoted to Channel Operator", S},
    {"A User is No longer Channel Operator", S},
    {"A User is Promoted to Channel Voice", S},
    {"A User is No longer Channel Voice", S},
    {"Someone being Banned", S},
    {"Someone being UnBanned", S},
    {"You Changing Nickname", R},
    {"A User is Changing Nickname", S},
    {"A User is Requesting a Private Chat", R},
    {"Inbound Message", S},
    {"Inbound Action", S},
    {"You Sending Message", S},
    {"A User is Requesting a DCC Chat", R},
    {"Inbound DCC File Transfer Request", S},
    {"Inbound DCC File Transfer Finish", S},
    {"Outbound DCC File Transfer Finish", S},
    {"You are being Flooded", R},
    {"Channel Topic has Changed", S},
    {"Channel Mode has Changed", S},
}};
} // namespace

const EventSoundRow& eventSoundRow(int index) {
    // at() throws std::out_of_range for an index outside the table rather than reading past it.
    return Rows.at(std::size_t(index));
}

QString eventSoundText(int index, const EventSoundLink& link) {
    const QString name = QLatin1String(eventSoundRow(index).name);
    // "You Joining Channel" linked to "/s/join.wav" shows as "You Joining Channel - /s/join.wav";
    // with no file, only the name.
    return link.path.isEmpty() ? name : name + QStringLiteral(" - ") + link.path;
}

// Only the name is searched: a file's path may hold another event's name.
int findEventSound(const SoundSettings& sound, const QString& eventName) {
    const QString wanted = eventName.toLower();
    // Every name contains the empty string, so without this an empty event name would match the
    // first linked row.
    if (wanted.isEmpty()) return -1;
    for (int i = 0; i < EventSoundCount; ++i) {
        const EventSoundLink& link = sound.events[std::size_t(i)];
        // A case-insensitive substring match in table order: "joining channel" hits "You Joining
        // Channel" when that row is on with a file, else falls through to "A User is Joining
        // Channel". A path of blanks counts as no file.
        if (link.on && !link.path.trimmed().isEmpty() &&
            QLatin1String(Rows[std::size_t(i)].name).toString().toLower().contains(wanted))
            return i;
    }
    return -1;
}

// The folder has no say: "my.wavs/tune.mid" is MIDI.
bool isWaveFile(const QString& path) {
    // The match is anywhere in the lower-cased file name, so "Ring.WAV" and "x.wav.bak" both go to
    // the wave player.
    return QFileInfo(path).fileName().toLower().contains(QLatin1String(".wav"));
}

} // namespace zephlin
