// Random bytes as zephlin.ini and zepsrvs.txt: parsing must not crash, and
// a server list that parses must survive its own round trip.
#include "core/wiretext.h"
#include "settings/inifile.h"
#include "settings/serverlist.h"
#include "settings/settings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = zephlin::decodeWireLine(reinterpret_cast<const char*>(data),
                                                 qsizetype(size));
    zephlin::IniFile ini;
    ini.parse(text);
    zephlin::Settings settings;
    zephlin::loadSettings(ini, settings);
    zephlin::saveSettings(ini, settings);
    (void)ini.toText();

    zephlin::ServerList servers;
    if (servers.parse(text)) {
        const QString saved = servers.toText();
        zephlin::ServerList again;
        if (!again.parse(saved) || again.toText() != saved)
            std::abort();
    }
    return 0;
}
