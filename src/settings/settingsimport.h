#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zephlin {

class ServerList;
struct ServerNode;
struct UserSettings;

enum class ImportKind { Mirc, OldRelease, ServerMaster };

// One entry of the Import dialog's list and where its servers are kept.
struct ImportSource {
    QString entry; // "Mirc 5.02", "ZephlinIRC 1.24", ...
    ImportKind kind;
    QString serverFile; // beside the settings: servers.ini, mirc.ini, ...
    QString serverKey;  // mIRC: "n" or "sv" before the index
};

// The list entries, in list order.
const std::vector<ImportSource>& importSources();

struct ImportedServer {
    QString network; // empty: straight under the import folder
    QString description;
    QString host;
    QString ports;
};

// What another client's files hold, read once. Empty texts were not found
// or equal the other client's defaults, and are not copied.
struct ImportedSettings {
    QStringList notifies;
    QString name;
    QString email;
    QString identd;
    QStringList nicks; // added to the nickname list
    QString nickInUse; // empty: the nickname stays
    std::vector<ImportedServer> servers;
    int progressMaximum = 0;
    // The other client's settings were found: at least one server.
    bool found() const { return !servers.empty(); }
};

// Reads the files of `source` in `folder` (ending in "/").
ImportedSettings readImport(const ImportSource& source, const QString& folder);

// mIRC's "[network:] description SERVER:host:ports GROUP:group"; false when
// the text has no "SERVER:".
bool parseMircServer(const QString& text, ImportedServer& server);

// Adds the import to the live settings. Lists gain the entries they lack
// (names compare without regard to case) rather than being replaced, so
// nothing the user had is lost. The servers go into a new top-level folder
// "Imported " + entry, which is returned (selected); none without servers.
ServerNode* applyImport(const ImportedSettings& imported, const QString& entry, UserSettings& user,
                        QStringList& notifies, ServerList& servers);

} // namespace zephlin
