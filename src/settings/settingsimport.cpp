/*
 * Reads another IRC client's ini files, either mIRC or an older ZephlinIRC release, into one
 * ImportedSettings record, then merges that record into the live user settings, notify list and
 * server tree. importSources gives the dialog its entries. readImport picks the identity and
 * server readers for the entry's kind, and they all fill the same record, with changed() dropping
 * values left at the other client's placeholders. applyImport is meant to run on readImport's
 * result and changes nothing when no server was read.
 */
#include "settings/settingsimport.h"

#include "settings/inifile.h"
#include "settings/serverlist.h"
#include "settings/settings.h"

#include <algorithm>

namespace zephlin {

namespace {

// Passed as the fallback to value() so the readers can tell an absent key apart from one that is
// present but empty; the server loops stop or skip when they get it back.
const QString EndOfIni = QStringLiteral("endofini");
// mIRC keeps at most this many friends (n0 to n29).
constexpr int MircNotifyKeys = 30;

// The result of load() is not checked here; whether the import counts is decided later by found(),
// which needs at least one server.
IniFile readIni(const QString& path) {
    IniFile ini;
    ini.load(path);
    return ini;
}

// A value equal to the other client's default, or empty, is not copied.
QString changed(const IniFile& ini, const QString& section, const QString& key,
                const QString& fallback) {
    // The value is trimmed before the comparison, so " YourName " also counts as the default. An
    // absent key yields the fallback and so also comes back empty: "YourNick1" gives "", " Bob "
    // gives "Bob".
    const QString value = ini.value(section, key, fallback).trimmed();
    return value == fallback ? QString() : value;
}

void readMircIdentity(const IniFile& ini, ImportedSettings& out) {
    for (int i = 0; i < MircNotifyKeys; ++i) {
        QString value =
            ini.value(QStringLiteral("NOTIFY"), QStringLiteral("n") + QString::number(i));
        // The friend list is read only up to its first gap: with n0..n2 set and n3 empty, n5 is
        // never looked at.
        if (value.isEmpty()) break;
        // Everything from "NOTE" on is dropped, so "alice NOTE old friend" adds "alice". An entry
        // that is blank after this is skipped, but the loop still goes on.
        const qsizetype note = value.indexOf(QLatin1String("NOTE"));
        if (note >= 0) value.truncate(note);
        if (!value.trimmed().isEmpty()) out.notifies << value.trimmed();
    }
    out.identd = changed(ini, QStringLiteral("Ident"), QStringLiteral("userid"),
                         QStringLiteral("YourIdent"));
    out.name =
        changed(ini, QStringLiteral("mirc"), QStringLiteral("user"), QStringLiteral("YourName"));
    out.email =
        changed(ini, QStringLiteral("mirc"), QStringLiteral("email"), QStringLiteral("YourEmail"));
    const QString nick =
        changed(ini, QStringLiteral("mirc"), QStringLiteral("nick"), QStringLiteral("YourNick1"));
    const QString anick =
        changed(ini, QStringLiteral("mirc"), QStringLiteral("anick"), QStringLiteral("YourNick2"));
    if (!nick.isEmpty()) out.nicks << nick;
    // Set even when empty, which leaves the current nickname as it is. The main nick goes into the
    // list before the alternate one.
    out.nickInUse = nick;
    if (!anick.isEmpty()) out.nicks << anick;
}

void readMircServers(const IniFile& ini, const QString& key, ImportedSettings& out) {
    // Entries are numbered from 0 and read up to the first missing index, never past MaxListTop.
    for (int i = 0; i <= IniFile::MaxListTop; ++i) {
        const QString value =
            ini.value(QStringLiteral("Servers"), key + QString::number(i), EndOfIni);
        if (value == EndOfIni) break;
        // Counts every entry present, including ones parseMircServer rejects, so the progress
        // maximum can be larger than the number of servers.
        ++out.progressMaximum;
        ImportedServer server;
        if (parseMircServer(value, server)) out.servers.push_back(server);
    }
}

// "topnotify" and "topnick" are last indexes; a huge one is bounded.
int lastIndex(const IniFile& ini, const QString& section, const QString& key) {
    // A negative stored index stays negative, so the caller's 0..last loop runs zero times.
    return std::min(ini.intValue(section, key, 0), IniFile::MaxListTop);
}

void readOldIdentity(const IniFile& ini, ImportedSettings& out) {
    const QString notify = QStringLiteral("NOTIFY");
    const int topnotify = lastIndex(ini, notify, QStringLiteral("topnotify"));
    // Indexes 0..topnotify inclusive: a topnotify of 2 reads notify0, notify1 and notify2, and an
    // absent entry adds the text "Nick".
    for (int i = 0; i <= topnotify; ++i)
        out.notifies << ini.value(notify, QStringLiteral("notify") + QString::number(i),
                                  QStringLiteral("Nick"));
    const QString user = QStringLiteral("user");
    out.name = changed(ini, user, QStringLiteral("name"), QStringLiteral("YourName"));
    out.email = changed(ini, user, QStringLiteral("email"), QStringLiteral("YourEmail"));
    out.identd = changed(ini, user, QStringLiteral("useridentdid"), QStringLiteral("YourIdentd"));
    const int topnick = lastIndex(ini, user, QStringLiteral("topnick"));
    // A topnick of 0, which is also what an absent key gives, leaves nicks and nickInUse empty, so
    // the current nicknames stay.
    if (topnick == 0) return;
    for (int i = 0; i <= topnick; ++i)
        out.nicks << ini.value(user, QStringLiteral("nick") + QString::number(i),
                               QStringLiteral("Nick"));
    // Only reachable when topnick is negative, because then the loop above adds nothing.
    if (out.nicks.isEmpty()) out.nicks << QStringLiteral("YourNick");
    out.nickInUse = out.nicks.first();
}

void readOldServers(const IniFile& ini, ImportedSettings& out) {
    const QString section = QStringLiteral("SERVERS");
    bool number = false;
    // Without a numeric topserver the function returns before touching servers, so the release
    // counts as not found.
    const int top = ini.value(section, QStringLiteral("topserver"), EndOfIni).toInt(&number);
    if (!number) return;
    // Based on the unbounded top: top 2 gives 3, and a negative top gives 0.
    out.progressMaximum = std::max(top + 1, 0);
    // The loop is bounded by MaxListTop even when the progress maximum above is larger.
    const int last = std::min(top, IniFile::MaxListTop);
    for (int i = 0; i <= last; ++i) {
        const QString index = QString::number(i);
        const QString keys[] = {index + QStringLiteral("serverdescription"),
                                index + QStringLiteral("serverhostname"),
                                index + QStringLiteral("serverport")};
        // A hole in the numbering is no server called "endofini".
        if (std::none_of(std::begin(keys), std::end(keys),
                         [&](const QString& key) { return ini.contains(section, key); }))
            continue;
        // An index with only some of the three keys still adds a server, with "endofini" in the
        // fields that are missing. The network is left empty, so these servers sit straight under
        // the import folder.
        out.servers.push_back({QString(), ini.value(section, keys[0], EndOfIni),
                               ini.value(section, keys[1], EndOfIni),
                               ini.value(section, keys[2], EndOfIni)});
    }
}

void readServerMaster(const IniFile& ini, ImportedSettings& out) {
    const QString section = QStringLiteral("SERVERS");
    // Unlike readOldServers, the maximum is topserver itself, not topserver + 1.
    out.progressMaximum = std::max(ini.intValue(section, QStringLiteral("topserver"), 0), 0);
    for (int i = 0; i <= IniFile::MaxListTop; ++i) {
        const QString value =
            ini.value(section, QString::number(i) + QStringLiteral("server"), EndOfIni);
        if (value == EndOfIni) break;
        // Fields are separated by "|". Field 2 is never used: "Desc|irc.example.net|x|6667" gives
        // description "Desc", host "irc.example.net" and ports "6667".
        const QStringList fields = value.split(QLatin1Char('|'));
        // A line with no "|" is skipped and reading goes on, while a missing index ends the loop.
        if (fields.size() < 2) continue;
        // fields.value(3) is empty when the line has fewer than four fields.
        out.servers.push_back({QString(), fields[0], fields[1], fields.value(3)});
    }
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Appends each item that the list lacks, ignoring case and keeping the order. Because the list
// grows as it goes, repeats within `added` are also added only once.
void addMissing(QStringList& list, const QStringList& added) {
    for (const QString& item : added)
        if (std::none_of(list.begin(), list.end(),
                         [&](const QString& have) { return sameText(have, item); }))
            list << item;
}

ServerNode* networkFolder(ServerNode* import, const QString& network) {
    // Servers without a network go straight into the import folder.
    if (network.isEmpty()) return import;
    // Reuses a folder already made for this network, compared with case, so all servers of one
    // network share one folder. A server node with the same text is never taken as that folder.
    for (const auto& child : import->children)
        if (child->text == network && !child->isServer() && child->icon != IconServer)
            return child.get();
    return import->addChild(network, IconFolderCollapsed);
}

} // namespace

const std::vector<ImportSource>& importSources() {
    // Built on the first call only, as a function-local static, and returned by reference from
    // then on.
    static const std::vector<ImportSource> sources = [] {
        std::vector<ImportSource> list;
        const auto mirc = [&](const char* version, const char* file, const char* key) {
            list.push_back({QStringLiteral("Mirc ") + QLatin1String(version), ImportKind::Mirc,
                            QLatin1String(file), QLatin1String(key)});
        };
        mirc("5.02", "servers.ini", "n");
        mirc("5.00", "servers.ini", "n");
        mirc("4.72", "servers.ini", "n");
        mirc("4.70", "servers.ini", "n");
        // mIRC 4.52 and 4.10 keep their servers in mirc.ini under "sv<index>"; the other mIRC
        // versions use "n<index>" in servers.ini.
        mirc("4.52", "mirc.ini", "sv");
        mirc("4.50", "servers.ini", "n");
        mirc("4.10", "mirc.ini", "sv");
        for (const char* version : {"1.20", "1.21", "1.22", "1.23"})
            list.push_back({QStringLiteral("ZephlinIRC ") + QLatin1String(version),
                            ImportKind::OldRelease, QStringLiteral("zephlinirc.ini"), QString()});
        // This release reads its identity from zephlinirc.ini, like the older releases, but its
        // servers from servmstr.ini.
        list.push_back({QStringLiteral("ZephlinIRC 1.24"), ImportKind::ServerMaster,
                        QStringLiteral("servmstr.ini"), QString()});
        return list;
    }();
    return sources;
}

bool parseMircServer(const QString& text, ImportedServer& server) {
    QString rest = text;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    // Without a colon, left(0) gives an empty head, and no network is taken.
    const QString head = rest.left(std::max<qsizetype>(colon, 0)).trimmed();
    server.network.clear();
    // Text before the first colon counts as a network only when it has no space. In "Random
    // SERVER:irc.example.net:6667" the head is "Random SERVER", so there is no network.
    if (colon >= 0 && !head.contains(QLatin1Char(' '))) {
        server.network = head;
        // Skips the colon and the one character after it, which is normally the space after
        // "Net:".
        rest = rest.mid(colon + 2);
    }
    const QLatin1String serverMark("SERVER:");
    const qsizetype mark = rest.indexOf(serverMark);
    if (mark < 0) return false;
    server.description = rest.left(mark).trimmed();
    rest = rest.mid(mark + serverMark.size());
    const qsizetype hostEnd = rest.indexOf(QLatin1Char(':'));
    // Worked through: "Net: Desc SERVER:irc.example.net:6667,7000GROUP:01" gives network "Net",
    // description "Desc", host "irc.example.net" and ports "6667,7000". With no colon after the
    // host, the ports stay empty.
    server.host = (hostEnd < 0 ? rest : rest.left(hostEnd)).trimmed();
    rest = hostEnd < 0 ? QString() : rest.mid(hostEnd + 1);
    const qsizetype group = rest.indexOf(QLatin1String("GROUP:"));
    server.ports = (group < 0 ? rest : rest.left(group)).trimmed();
    // Description and host are set only after "SERVER:" is found, but the network is cleared
    // first, so a reused server never keeps a network from an earlier line.
    return !server.host.isEmpty();
}

ImportedSettings readImport(const ImportSource& source, const QString& folder) {
    ImportedSettings out;
    switch (source.kind) {
    case ImportKind::Mirc: {
        const IniFile mirc = readIni(folder + QStringLiteral("mirc.ini"));
        readMircIdentity(mirc, out);
        // When the servers are in mirc.ini, the copy already loaded is reused instead of reading
        // the file a second time.
        readMircServers(source.serverFile == QLatin1String("mirc.ini")
                            ? mirc
                            : readIni(folder + source.serverFile),
                        source.serverKey, out);
        break;
    }
    case ImportKind::OldRelease: {
        const IniFile old = readIni(folder + QStringLiteral("zephlinirc.ini"));
        readOldIdentity(old, out);
        readOldServers(old, out);
        break;
    }
    case ImportKind::ServerMaster:
        readOldIdentity(readIni(folder + QStringLiteral("zephlinirc.ini")), out);
        readServerMaster(readIni(folder + source.serverFile), out);
        break;
    }
    return out;
}

ServerNode* applyImport(const ImportedSettings& imported, const QString& entry, UserSettings& user,
                        QStringList& notifies, ServerList& servers) {
    // Checked before anything is merged, so an import without servers changes nothing at all.
    if (!imported.found()) return nullptr;
    addMissing(notifies, imported.notifies);
    if (!imported.name.isEmpty()) user.name = imported.name;
    if (!imported.email.isEmpty()) user.email = imported.email;
    if (!imported.identd.isEmpty()) user.identd = imported.identd;
    addMissing(user.nicks, imported.nicks);
    // The merged list is sorted only after the new names are added.
    sortNicknames(user.nicks);
    if (!imported.nickInUse.isEmpty()) user.lastnick = imported.nickInUse;
    ServerNode* folder =
        servers.addTopLevel(QStringLiteral("Imported ") + entry, IconFolderCollapsed);
    for (const ImportedServer& server : imported.servers) {
        ServerNode* node =
            networkFolder(folder, server.network)->addChild(server.description, IconServer);
        node->addChild(QStringLiteral("HOST: ") + server.host, IconHostPort);
        node->addChild(QStringLiteral("PORT: ") + server.ports, IconHostPort);
    }
    servers.select(folder);
    return folder;
}

} // namespace zephlin
