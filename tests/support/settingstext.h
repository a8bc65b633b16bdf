#pragma once

#include "settings/inifile.h"
#include "settings/settings.h"

// Settings files written as text in a test, read as the program reads them.
inline zephlin::IniFile parsed(const QString& text) {
    zephlin::IniFile ini;
    ini.parse(text);
    return ini;
}

inline zephlin::Settings loaded(const QString& text) {
    zephlin::Settings settings;
    zephlin::loadSettings(parsed(text), settings);
    return settings;
}
