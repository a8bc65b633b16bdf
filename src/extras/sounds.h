#pragma once

#include "net/laterparts.h"
#include "settings/settings.h"

namespace zephlin {

// Event sounds and sound requests. Playing arrives with the sounds page;
// the folder and the request switch are already the user's.
class Sounds : public SoundPlayer {
public:
    Sounds(const Settings& settings, const QString& programFolder)
        : m_settings(settings), m_programFolder(programFolder) {}
    QString soundFolder() override {
        const QString folder = m_settings.sound.pdefaultsoundpath;
        return folder.isEmpty() ? m_programFolder : folder;
    }
    bool acceptsSoundRequests() override { return m_settings.sound.raccept; }
    void play(const QString&) override {}

private:
    const Settings& m_settings;
    QString m_programFolder;
};

} // namespace zephlin
