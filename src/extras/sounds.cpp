/*
 * Plays event sounds and requested sounds through two players and edits the event links kept in
 * the shared SoundSettings. playSound picks the player by file type and may give way to a busy
 * one. eventSound looks up the event's row and uses that row's rule to decide whether to give way.
 * The editing methods check the row range before touching settings.
 */
#include "extras/sounds.h"

#include "chats/pickeritem.h"
#include "extras/soundtable.h"

#include <QFileInfo>

namespace zephlin {

Sounds::Sounds(SoundSettings& settings, const QString& programFolder, AudioPlayer& wavplayer,
               AudioPlayer& midplayer)
    : m_settings(settings), m_programFolder(programFolder), m_wavplayer(wavplayer),
      m_midplayer(midplayer) {}

QString Sounds::soundFolder() {
    const QString folder = m_settings.pdefaultsoundpath;
    // An empty sound folder setting falls back to the program folder.
    return folder.isEmpty() ? m_programFolder : folder;
}

// A file that won't open or play just stays silent.
void Sounds::playSound(bool skipIfBusy, const QString& fileName) {
    const QString path = fileName.trimmed();
    if (path.isEmpty()) return;
    // Wave files go to the wave player; every other name goes to the MIDI player.
    AudioPlayer& player = isWaveFile(path) ? m_wavplayer : m_midplayer;
    if (skipIfBusy && player.isPlaying()) return;
    player.play(path);
}

void Sounds::eventSound(const QString& eventName, const Tpickeritem* chat) {
    // A null chat always passes this check; a chat must be both shown and have its sounds switched
    // on.
    if (chat && !(chat->shown && chat->sounds)) return;
    const int row = findEventSound(m_settings, eventName);
    // An event with no row found stays silent.
    if (row < 0) return;
    const EventSoundLink& link = m_settings.events[std::size_t(row)];
    playSound(eventSoundRow(row).rule == SoundRule::SkipIfBusy, link.path);
}

void Sounds::stopAllSounds() {
    // Only players that report playing are stopped.
    for (AudioPlayer* player : {&m_wavplayer, &m_midplayer})
        if (player->isPlaying()) player->stop();
}

void Sounds::linkEventSound(int row, const QString& path) {
    if (row < 0 || row >= EventSoundCount || path.trimmed().isEmpty()) return;
    m_settings.events[std::size_t(row)].path = path.trimmed();
    m_settings.sounddialogpath = folderOf(path);
}

void Sounds::unlinkEventSound(int row) {
    if (row < 0 || row >= EventSoundCount) return;
    // Resetting to a default link clears both the path and the check mark.
    m_settings.events[std::size_t(row)] = {};
}

void Sounds::setEventSoundOn(int row, bool on) {
    if (row >= 0 && row < EventSoundCount) m_settings.events[std::size_t(row)].on = on;
}

void Sounds::playEventSounds(const QList<int>& rows) {
    for (int row : rows)
        if (row >= 0 && row < EventSoundCount)
            playSound(false, m_settings.events[std::size_t(row)].path);
}

QString Sounds::folderOf(const QString& file) {
    // For "/home/a/x.wav" this gives "/home/a/".
    return QFileInfo(file).absolutePath() + u'/';
}

} // namespace zephlin
