#pragma once

#include "extras/audioplayer.h"
#include "net/laterparts.h"
#include "scripts/scriptengine.h"
#include "settings/settings.h"

#include <QList>

namespace zephlin {

class Tpickeritem;

// Event sounds, the two players and sound requests. Wave files go to one
// player, everything else to the other; a sound that may skip gives way to
// one already playing on its player.
class Sounds : public SoundPlayer, public EventSoundHook {
public:
    Sounds(SoundSettings& settings, const QString& programFolder, AudioPlayer& wavplayer,
           AudioPlayer& midplayer);

    QString soundFolder() override;
    bool acceptsSoundRequests() override { return m_settings.raccept; }
    void playSound(bool skipIfBusy, const QString& fileName) override;
    void playEventSound(const QString& event, Tpickeritem* chat) override {
        eventSound(event, chat);
    }

    // A chat's events sound only while it is on screen with its sounds on.
    void eventSound(const QString& eventName, const Tpickeritem* chat);
    void stopAllSounds();

    // The sounds page: link a row to a file keeping its check mark, unlink
    // it (which also clears the mark), play rows.
    void linkEventSound(int row, const QString& path);
    void unlinkEventSound(int row);
    void setEventSoundOn(int row, bool on);
    // A chosen sound folder, ending in "/".
    void setSoundFolder(const QString& folder) { m_settings.pdefaultsoundpath = folder; }
    void playEventSounds(const QList<int>& rows);
    // The folder a dialog's chosen file lies in.
    static QString folderOf(const QString& file);

    const SoundSettings& settings() const { return m_settings; }

private:
    SoundSettings& m_settings;
    QString m_programFolder;
    AudioPlayer& m_wavplayer;
    AudioPlayer& m_midplayer;
};

} // namespace zephlin
