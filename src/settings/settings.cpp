/*
 * Maps a Settings model to and from an IniFile, key by key. Loading runs the steps of LoadOrder in
 * turn. Saving runs SaveBeforeIgnore, then the caller's IGNORE writer, then SaveAfterIgnore, so
 * the order of the tables decides where keys land in the file. Several groups of keys are driven
 * by tables of member pointers that a load step and a save step share, so both sides use the same
 * key names. Loading clamps or replaces out-of-range numbers, and file names read back are cut to
 * their last path part by storedFileName.
 */
#include "settings/settings.h"

#include "settings/inifile.h"

#include <algorithm>

namespace zephlin {

namespace {

const QString Misc = QStringLiteral("MISC");
const QString Servers = QStringLiteral("servers");
const QString User = QStringLiteral("user");
const QString Messages = QStringLiteral("MESSAGES");
const QString PrivateChat = QStringLiteral("PRIVATECHAT");
const QString Sound = QStringLiteral("SOUND");
const QString Notify = QStringLiteral("NOTIFY");
const QString Aliases = QStringLiteral("ALIASES");
const QString Channels = QStringLiteral("CHANNELS");
const QString Dcc = QStringLiteral("DCC");
const QString Filters = QStringLiteral("FILTERS");
const QString Scripts = QStringLiteral("SCRIPTS");
const QString Display = QStringLiteral("DISPLAY");

bool anythingButZero(const IniFile& ini, const QString& section, const QString& key) {
    // A missing key reads as "0", so it gives false; "1", "2" or "yes" all give true.
    return ini.value(section, key, QStringLiteral("0")) != QLatin1String("0");
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool onlyOneIsOn(const IniFile& ini, const QString& section, const QString& key) {
    // True only for exactly "1"; a missing key, "2" or "true" all give false.
    return ini.value(section, key) == QLatin1String("1");
}

const QString Certificates = QStringLiteral("CERTIFICATES");

// One "host:port fingerprint" line each.
void loadCertificates(const IniFile& ini, QHash<QString, QString>& certificates) {
    certificates.clear();
    for (const QString& line : ini.numberedList(Certificates)) {
        // The first space-separated field is the server and the second is the fingerprint; any
        // further fields are ignored. A later line with the same server replaces the earlier one.
        const QString server = line.section(u' ', 0, 0);
        const QString fingerprint = line.section(u' ', 1, 1);
        if (!server.isEmpty() && !fingerprint.isEmpty()) certificates.insert(server, fingerprint);
    }
}

void saveCertificates(IniFile& ini, const QHash<QString, QString>& certificates) {
    QStringList lines;
    for (auto it = certificates.cbegin(); it != certificates.cend(); ++it)
        lines << it.key() + u' ' + it.value();
    // Sorting gives a stable line order, since QHash iteration order is not fixed.
    lines.sort();
    ini.setNumberedList(Certificates, lines);
}

// MESSAGES keys in their stored order: the texts, then the flags, whose
// names do not say which box they hold.
const struct {
    const char* key;
    QString MessageSettings::*text;
} MessageTexts[] = {
    {"quit", &MessageSettings::quit},     {"leave", &MessageSettings::leave},
    {"time", &MessageSettings::timeText}, {"version", &MessageSettings::versionText},
    {"ping", &MessageSettings::pingText}, {"away", &MessageSettings::away}};

const struct {
    const char* key;
    bool MessageSettings::*flag;
} MessageFlags[] = {
    {"xquit", &MessageSettings::quitEnabled},    {"xleave", &MessageSettings::leaveEnabled},
    {"xtime", &MessageSettings::versionEnabled}, {"xversion", &MessageSettings::awayEnabled},
    {"xping", &MessageSettings::pingEnabled},    {"xaway", &MessageSettings::timeEnabled}};

// Stored in MESSAGES after the favourite channels.
const struct {
    const char* key;
    bool MessageSettings::*flag;
} MessageSwitches[] = {{"joinoninvite", &MessageSettings::joinOnInvite},
                       {"invisible", &MessageSettings::invisible}};

void loadDisplay(const IniFile& ini, DisplaySettings& display) {
    display.recent = ini.value(Display, QStringLiteral("recent"), QStringLiteral("0"));
    // The index is capped at IniFile::MaxListTop. A lasttheme of -1, as saved for an empty list,
    // makes the loop run zero times.
    const int top =
        std::min(ini.intValue(Display, QStringLiteral("lasttheme"), 0), IniFile::MaxListTop);
    display.themeuses.clear();
    for (int i = 0; i <= top; ++i) {
        const QString line = ini.value(Display, QString::number(i));
        if (!line.isEmpty()) display.themeuses.append(line);
    }
}

void saveDisplay(IniFile& ini, const DisplaySettings& display) {
    // The section is erased first, so theme keys above the new lasttheme do not linger. For
    // example, three uses save lasttheme 2 with keys 0 to 2.
    ini.eraseSection(Display);
    ini.setValue(Display, QStringLiteral("recent"), display.recent);
    ini.setValue(Display, QStringLiteral("lasttheme"), int(display.themeuses.size()) - 1);
    for (qsizetype i = 0; i < display.themeuses.size(); ++i)
        ini.setValue(Display, QString::number(i), display.themeuses[i]);
}

void loadWindow(const IniFile& ini, WindowSettings& window) {
    // Only an explicit "0" gives a normal window; a missing key falls back to "100" and reads as
    // maximized.
    window.maximized =
        ini.value(Misc, QStringLiteral("winstate"), QStringLiteral("100")) != QLatin1String("0");
    window.winx = ini.intValue(Misc, QStringLiteral("winx"), 100);
    window.winy = ini.intValue(Misc, QStringLiteral("winy"), 100);
    window.winwidth = ini.intValue(Misc, QStringLiteral("winwidth"), 100);
    window.winheight = ini.intValue(Misc, QStringLiteral("winheight"), 100);
}

// DCC keys in their stored order. A choice outside its digits keeps the
// default, as no radio button would be checked for it.
const struct {
    const char* key;
    int DccSettings::*choice;
} DccChoices[] = {{"fileinboundaction", &DccSettings::fileinboundaction},
                  {"chatinboundaction", &DccSettings::chatinboundaction}};

const struct {
    const char* key;
    int DccSettings::*port;
    int fallback;
} DccPorts[] = {{"portfirst", &DccSettings::portfirst, 1060},
                {"portlast", &DccSettings::portlast, 65535}};

// Each step reads or writes its keys; the tables below give the order.
using LoadStep = void (*)(const IniFile&, Settings&);
using SaveStep = void (*)(IniFile&, const Settings&);

void loadPosterKeys(const IniFile& ini, Settings& s) {
    s.poster.lastposter =
        storedFileName(ini.value(Misc, QStringLiteral("lastposter"), PosterSettings::NoPoster),
                       PosterSettings::NoPoster);
    s.poster.useposter = onlyOneIsOn(ini, Misc, QStringLiteral("useposter"));
}

void loadScriptsLast(const IniFile& ini, Settings& s) {
    s.scriptslast = ini.value(Scripts, QStringLiteral("last"), QStringLiteral("0dsae"));
}

void loadBrowser(const IniFile& ini, Settings& s) {
    s.browser.browseroverride = onlyOneIsOn(ini, Misc, QStringLiteral("browseroverride"));
    // Read with the default browser chosen too, or saving would drop it.
    const QString fallback = s.browser.browseroverride ? QStringLiteral("0") : QString();
    s.browser.browserpath = ini.value(Misc, QStringLiteral("browserpath"), fallback).trimmed();
}

void loadBookmark(const IniFile& ini, Settings& s) {
    const int bookmark = ini.intValue(Servers, QStringLiteral("serverlistbookmark"), 1);
    // A negative stored bookmark is replaced by 1, and 0 or any positive value is kept.
    s.serverlistbookmark = bookmark < 0 ? 1 : bookmark;
}

void loadSoundRequests(const IniFile& ini, Settings& s) {
    s.sound.rprivate = anythingButZero(ini, Sound, QStringLiteral("rprivate"));
    s.sound.raccept = anythingButZero(ini, Sound, QStringLiteral("raccept"));
}

void loadModName(const IniFile& ini, Settings& s) {
    // Joined to "Menu Mods": no stored path may lead out of it.
    s.modname = storedFileName(ini.value(Misc, QStringLiteral("modname"), QStringLiteral("1")),
                               QStringLiteral("1"));
}

void loadFilters(const IniFile& ini, Settings& s) {
    s.dcc.filters.clear();
    // Only non-empty lines count: a missing key leaves no hole.
    for (const QString& line : ini.numberedList(Filters))
        if (!line.isEmpty()) s.dcc.filters << line;
}

QString eventSoundKey(int i) {
    return QStringLiteral("s") + QString::number(i);
}

void loadEventSounds(const IniFile& ini, Settings& s) {
    for (int i = 0; i < EventSoundCount; ++i) {
        const QString stored = ini.value(Sound, eventSoundKey(i), QStringLiteral("0,"));
        // mid(2) expects a one-character flag and a comma. "1,C:/ding.wav" gives on with the path
        // "C:/ding.wav", and the default "0," gives off with an empty path.
        s.sound.events[std::size_t(i)] = {stored.startsWith(QLatin1Char('1')),
                                          stored.mid(2).trimmed()};
    }
    s.sound.pdefaultsoundpath = ini.value(Sound, QStringLiteral("pdefaultsoundpath"));
    s.sound.psounddialogpath = ini.value(Sound, QStringLiteral("psounddialogpath"));
    s.sound.sounddialogpath = ini.value(Sound, QStringLiteral("sounddialogpath"));
}

void loadAliases(const IniFile& ini, Settings& s) {
    s.aliases = ini.numberedList(Aliases);
}

void loadNicknames(const IniFile& ini, Settings& s) {
    s.user.nicks = parseNicknames(ini.value(User, QStringLiteral("nicks")));
    sortNicknames(s.user.nicks);
    s.user.lastnick = ini.value(User, QStringLiteral("lastnick"), QStringLiteral("Yournick"));
}

void loadMiscSwitches(const IniFile& ini, Settings& s) {
    const int colour = ini.intValue(Misc, QStringLiteral("tileframecolor"), 0);
    // A colour outside 0 to 0xffffff, including any negative number, is replaced by 0.
    s.poster.tileframecolor = colour >= 0 && colour <= 0xffffff ? colour : 0;
    // Anything but "0" reads as pressed.
    s.chats.autolog = anythingButZero(ini, Misc, QStringLiteral("autolog"));
    s.chats.ignoretraffic = anythingButZero(ini, Misc, QStringLiteral("ignoretraffic"));
    // Out-of-range numbers are pulled to the nearest bound: a sendburst of 0 becomes 1, and a
    // sendinterval of 90000 becomes 60000.
    s.sendQueue.sendburst = std::clamp(ini.intValue(Misc, QStringLiteral("sendburst"), 5), 1, 1000);
    s.sendQueue.sendinterval =
        std::clamp(ini.intValue(Misc, QStringLiteral("sendinterval"), 2000), 0, 60000);
    s.sendQueue.autoqueue =
        std::clamp(ini.intValue(Misc, QStringLiteral("autoqueue"), 50), 1, 10000);
    // A negative maxlines is raised to 0.
    s.chats.maxlines = std::max(ini.intValue(Misc, QStringLiteral("maxlines"), 0), 0);
    s.chats.timestamps = onlyOneIsOn(ini, Misc, QStringLiteral("timestamps"));
}

void loadDcc(const IniFile& ini, Settings& s) {
    DccSettings& dcc = s.dcc;
    dcc.filesavefolder = ini.value(Dcc, QStringLiteral("filesavefolder"));
    for (const auto& entry : DccChoices) {
        const int choice = ini.intValue(Dcc, QLatin1String(entry.key), 0);
        // For example, a stored 3 or -1 becomes 0.
        dcc.*entry.choice = choice >= 0 && choice <= 2 ? choice : 0;
    }
    dcc.passive = onlyOneIsOn(ini, Dcc, QStringLiteral("passive"));
    dcc.offeraddress = ini.value(Dcc, QStringLiteral("offeraddress")).trimmed();
    for (const auto& entry : DccPorts)
        dcc.*entry.port =
            std::clamp(ini.intValue(Dcc, QLatin1String(entry.key), entry.fallback), 1, 65535);
    // This keeps the range non-empty: portfirst 5000 with portlast 4000 ends as 5000 to 5000.
    dcc.portlast = std::max(dcc.portlast, dcc.portfirst);
}

void loadIdentity(const IniFile& ini, Settings& s) {
    s.user.name = ini.value(User, QStringLiteral("name"));
    s.user.email = ini.value(User, QStringLiteral("email"));
    s.user.identd = ini.value(User, QStringLiteral("identd"));
    s.user.saslAccount = ini.value(User, QStringLiteral("saslaccount"));
    s.user.saslPassword = ini.value(User, QStringLiteral("saslpassword"));
}

void loadRecent(const IniFile& ini, Settings& s) {
    s.recent.load(ini);
}

void loadNotify(const IniFile& ini, Settings& s) {
    s.notify.notifylimit =
        ini.value(Notify, QStringLiteral("notifylimit"), QStringLiteral("11111111"));
    s.notify.notifies =
        ini.value(Notify, QStringLiteral("notifies")).split(u',', Qt::SkipEmptyParts);
}

void loadDisplaySection(const IniFile& ini, Settings& s) {
    loadDisplay(ini, s.display);
}

void loadMessageTexts(const IniFile& ini, Settings& s) {
    for (const auto& entry : MessageTexts)
        s.messages.*entry.text = ini.value(Messages, QLatin1String(entry.key));
    // These pairs must match the crossed keys listed in MessageSettings, or each box would load
    // another box's state.
    for (const auto& entry : MessageFlags)
        s.messages.*entry.flag = onlyOneIsOn(ini, Messages, QLatin1String(entry.key));
}

void loadFavorites(const IniFile& ini, Settings& s) {
    s.favchannels.clear();
    for (const QString& fav :
         ini.numberedList(Channels, QStringLiteral("topfav"), QStringLiteral("fav")))
        if (!fav.isEmpty()) s.favchannels << fav;
}

void loadMessageSwitches(const IniFile& ini, Settings& s) {
    for (const auto& entry : MessageSwitches)
        s.messages.*entry.flag = onlyOneIsOn(ini, Messages, QLatin1String(entry.key));
}

void loadPrivateChat(const IniFile& ini, Settings& s) {
    s.ignoreAllPrivateChats = onlyOneIsOn(ini, PrivateChat, QStringLiteral("ignoreall"));
}

void loadWindowSection(const IniFile& ini, Settings& s) {
    loadWindow(ini, s.window);
}

void loadCertificateSection(const IniFile& ini, Settings& s) {
    loadCertificates(ini, s.certificates);
}

// The poster keys come first (the picker needs them), the window last.
const LoadStep LoadOrder[] = {loadPosterKeys,        loadScriptsLast,   loadBrowser,
                              loadBookmark,          loadSoundRequests, loadModName,
                              loadFilters,           loadEventSounds,   loadAliases,
                              loadNicknames,         loadMiscSwitches,  loadDcc,
                              loadIdentity,          loadRecent,        loadNotify,
                              loadDisplaySection,    loadMessageTexts,  loadFavorites,
                              loadMessageSwitches,   loadPrivateChat,   loadWindowSection,
                              loadCertificateSection};

void saveModName(IniFile& ini, const Settings& s) {
    ini.setValue(Misc, QStringLiteral("modname"), s.modname);
}

void saveScriptsLast(IniFile& ini, const Settings& s) {
    ini.setValue(Scripts, QStringLiteral("last"), s.scriptslast);
}

void saveFilters(IniFile& ini, const Settings& s) {
    ini.setNumberedList(Filters, s.dcc.filters, QStringLiteral("top"), QString(), false);
}

void saveAliases(IniFile& ini, const Settings& s) {
    ini.setNumberedList(Aliases, s.aliases);
}

void saveWindowSection(IniFile& ini, const Settings& s) {
    const WindowSettings& window = s.window;
    // maximized is written as "1", so it reads back as maximized through the "anything but 0"
    // rule.
    ini.setValue(Misc, QStringLiteral("winstate"), flag(window.maximized));
    ini.setValue(Misc, QStringLiteral("winx"), window.winx);
    ini.setValue(Misc, QStringLiteral("winy"), window.winy);
    ini.setValue(Misc, QStringLiteral("winwidth"), window.winwidth);
    ini.setValue(Misc, QStringLiteral("winheight"), window.winheight);
}

void saveBookmark(IniFile& ini, const Settings& s) {
    ini.setValue(Servers, QStringLiteral("serverlistbookmark"), s.serverlistbookmark);
}

void savePosterAndBrowser(IniFile& ini, const Settings& s) {
    ini.setValue(Misc, QStringLiteral("tileframecolor"), s.poster.tileframecolor);
    ini.setValue(Misc, QStringLiteral("lastposter"), s.poster.lastposter);
    ini.setValue(Misc, QStringLiteral("useposter"), flag(s.poster.useposter));
    ini.setValue(Misc, QStringLiteral("browseroverride"), flag(s.browser.browseroverride));
    ini.setValue(Misc, QStringLiteral("browserpath"), s.browser.browserpath.trimmed());
}

void saveSound(IniFile& ini, const Settings& s) {
    ini.setValue(Sound, QStringLiteral("raccept"), flag(s.sound.raccept));
    ini.setValue(Sound, QStringLiteral("rprivate"), flag(s.sound.rprivate));
    for (int i = 0; i < EventSoundCount; ++i) {
        const EventSoundLink& event = s.sound.events[std::size_t(i)];
        // Each row is written as the flag, a comma and the path, which is the shape
        // loadEventSounds cuts apart with mid(2).
        ini.setValue(Sound, eventSoundKey(i), flag(event.on) + QLatin1Char(',') + event.path);
    }
    ini.setValue(Sound, QStringLiteral("pdefaultsoundpath"), s.sound.pdefaultsoundpath);
    ini.setValue(Sound, QStringLiteral("sounddialogpath"), s.sound.sounddialogpath);
    ini.setValue(Sound, QStringLiteral("psounddialogpath"), s.sound.psounddialogpath);
}

void saveNicknames(IniFile& ini, const Settings& s) {
    ini.setValue(User, QStringLiteral("nicks"), storeNicknames(s.user.nicks));
    ini.setValue(User, QStringLiteral("lastnick"), s.user.lastnick);
}

void saveMiscSwitches(IniFile& ini, const Settings& s) {
    ini.setValue(Misc, QStringLiteral("autolog"), flag(s.chats.autolog));
    ini.setValue(Misc, QStringLiteral("ignoretraffic"), flag(s.chats.ignoretraffic));
    ini.setValue(Misc, QStringLiteral("sendburst"), s.sendQueue.sendburst);
    ini.setValue(Misc, QStringLiteral("sendinterval"), s.sendQueue.sendinterval);
    ini.setValue(Misc, QStringLiteral("autoqueue"), s.sendQueue.autoqueue);
    ini.setValue(Misc, QStringLiteral("maxlines"), s.chats.maxlines);
    ini.setValue(Misc, QStringLiteral("timestamps"), flag(s.chats.timestamps));
}

void saveIdentity(IniFile& ini, const Settings& s) {
    // These fields are trimmed before they are written, but the password is written exactly as
    // typed.
    ini.setValue(User, QStringLiteral("name"), s.user.name.trimmed());
    ini.setValue(User, QStringLiteral("email"), s.user.email.trimmed());
    ini.setValue(User, QStringLiteral("identd"), s.user.identd.trimmed());
    ini.setValue(User, QStringLiteral("saslaccount"), s.user.saslAccount.trimmed());
    ini.setValue(User, QStringLiteral("saslpassword"), s.user.saslPassword);
}

void saveRecent(IniFile& ini, const Settings& s) {
    s.recent.save(ini);
}

void saveDcc(IniFile& ini, const Settings& s) {
    const DccSettings& dcc = s.dcc;
    ini.setValue(Dcc, QStringLiteral("filesavefolder"), dcc.filesavefolder);
    for (const auto& entry : DccChoices)
        ini.setValue(Dcc, QLatin1String(entry.key), dcc.*entry.choice);
    ini.setValue(Dcc, QStringLiteral("passive"), flag(dcc.passive));
    ini.setValue(Dcc, QStringLiteral("offeraddress"), dcc.offeraddress.trimmed());
    for (const auto& entry : DccPorts)
        ini.setValue(Dcc, QLatin1String(entry.key), dcc.*entry.port);
}

void saveNotify(IniFile& ini, const Settings& s) {
    ini.setValue(Notify, QStringLiteral("notifylimit"), s.notify.notifylimit);
    ini.setValue(Notify, QStringLiteral("notifies"), s.notify.notifies.join(u','));
}

void saveDisplaySection(IniFile& ini, const Settings& s) {
    saveDisplay(ini, s.display);
}

void saveMessageTexts(IniFile& ini, const Settings& s) {
    for (const auto& entry : MessageTexts)
        ini.setValue(Messages, QLatin1String(entry.key), s.messages.*entry.text);
    for (const auto& entry : MessageFlags)
        ini.setValue(Messages, QLatin1String(entry.key), flag(s.messages.*entry.flag));
}

void saveFavorites(IniFile& ini, const Settings& s) {
    ini.setNumberedList(Channels, s.favchannels, QStringLiteral("topfav"), QStringLiteral("fav"));
}

void saveMessageSwitches(IniFile& ini, const Settings& s) {
    for (const auto& entry : MessageSwitches)
        ini.setValue(Messages, QLatin1String(entry.key), flag(s.messages.*entry.flag));
}

void savePrivateChat(IniFile& ini, const Settings& s) {
    ini.setValue(PrivateChat, QStringLiteral("ignoreall"), flag(s.ignoreAllPrivateChats));
}

void saveCertificateSection(IniFile& ini, const Settings& s) {
    saveCertificates(ini, s.certificates);
}

// The IGNORE section goes between these two runs.
const SaveStep SaveBeforeIgnore[] = {saveModName,          saveScriptsLast,   saveFilters,
                                     saveAliases,          saveWindowSection, saveBookmark,
                                     savePosterAndBrowser, saveSound,         saveNicknames,
                                     saveMiscSwitches,     saveIdentity,      saveRecent};
// These steps run after the caller's IGNORE writer.
const SaveStep SaveAfterIgnore[] = {
    saveDcc,       saveNotify,          saveDisplaySection, saveMessageTexts,
    saveFavorites, saveMessageSwitches, savePrivateChat,    saveCertificateSection};

} // namespace

void sortNicknames(QStringList& nicks) {
    // Case folding and code units, not collation, so every locale agrees.
    std::sort(nicks.begin(), nicks.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // For example, alice, bob and Bob sort as alice, Bob, bob: the folded compare ties Bob and
        // bob, and the exact compare puts 'B' before 'b'.
        return folded != 0 ? folded < 0 : a < b;
    });
}

QStringList parseNicknames(const QString& stored) {
    QStringList pieces = stored.split(QLatin1Char(','));
    // The last piece is dropped whatever it holds, so "a,b" gives only a, and an empty string
    // gives nothing.
    pieces.removeLast();
    QStringList nicks;
    for (const QString& piece : pieces)
        if (!piece.trimmed().isEmpty()) nicks.append(piece.trimmed());
    return nicks;
}

QString storeNicknames(const QStringList& nicks) {
    QString stored;
    for (const QString& nick : nicks)
        stored += nick + QLatin1Char(',');
    return stored;
}

QString storedFileName(const QString& stored, const QString& fallback) {
    QString name = stored.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With no slash, lastIndexOf gives -1 and the whole name is kept. For example,
    // "..\\mods\\x.mnu" becomes "../mods/x.mnu" and then "x.mnu".
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // A name ending in a slash leaves an empty name here, so it gives fallback.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fallback;
    return name;
}

void loadSettings(const IniFile& ini, Settings& settings) {
    for (LoadStep step : LoadOrder)
        step(ini, settings);
}

void saveSettings(IniFile& ini, const Settings& settings, const SectionWriter& ignore) {
    for (SaveStep step : SaveBeforeIgnore)
        step(ini, settings);
    // An empty writer leaves no IGNORE keys written between the two runs.
    if (ignore) ignore(ini);
    for (SaveStep step : SaveAfterIgnore)
        step(ini, settings);
}

} // namespace zephlin
