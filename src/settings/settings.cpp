#include "settings/settings.h"

#include "settings/inifile.h"

#include <QFileInfo>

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

bool anythingButZero(const IniFile& ini, const QString& section, const QString& key) {
    return ini.value(section, key, QStringLiteral("0")) != QLatin1String("0");
}

void loadLists(const IniFile& ini, Settings& settings) {
    settings.aliases = ini.numberedList(Aliases);
    settings.favchannels.clear();
    for (const QString& fav : ini.numberedList(Channels, QStringLiteral("topfav"), QStringLiteral("fav")))
        if (!fav.isEmpty())
            settings.favchannels << fav;
    settings.sound.raccept = anythingButZero(ini, Sound, QStringLiteral("raccept"));
    settings.sound.rprivate = anythingButZero(ini, Sound, QStringLiteral("rprivate"));
    settings.sound.pdefaultsoundpath = ini.value(Sound, QStringLiteral("pdefaultsoundpath"));
    settings.notify.notifylimit = ini.value(Notify, QStringLiteral("notifylimit"), QStringLiteral("11111111"));
    const QString notifies = ini.value(Notify, QStringLiteral("notifies"));
    settings.notify.notifies = notifies.split(u',', Qt::SkipEmptyParts);
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool onlyOneIsOn(const IniFile& ini, const QString& section, const QString& key) {
    return ini.value(section, key) == QLatin1String("1");
}

void loadUser(const IniFile& ini, UserSettings& user) {
    user.nicks = parseNicknames(ini.value(User, QStringLiteral("nicks")));
    sortNicknames(user.nicks);
    user.lastnick = ini.value(User, QStringLiteral("lastnick"), QStringLiteral("Yournick"));
    user.name = ini.value(User, QStringLiteral("name"));
    user.email = ini.value(User, QStringLiteral("email"));
    user.identd = ini.value(User, QStringLiteral("identd"));
    user.saslAccount = ini.value(User, QStringLiteral("saslaccount"));
    user.saslPassword = ini.value(User, QStringLiteral("saslpassword"));
}

const QString Certificates = QStringLiteral("CERTIFICATES");

// One "host:port fingerprint" line each.
void loadCertificates(const IniFile& ini, QHash<QString, QString>& certificates) {
    certificates.clear();
    for (const QString& line : ini.numberedList(Certificates)) {
        const QString server = line.section(u' ', 0, 0);
        const QString fingerprint = line.section(u' ', 1, 1);
        if (!server.isEmpty() && !fingerprint.isEmpty())
            certificates.insert(server, fingerprint);
    }
}

void saveCertificates(IniFile& ini, const QHash<QString, QString>& certificates) {
    QStringList lines;
    for (auto it = certificates.cbegin(); it != certificates.cend(); ++it)
        lines << it.key() + u' ' + it.value();
    lines.sort();
    ini.setNumberedList(Certificates, lines);
}

// MESSAGES keys in their stored order: the texts, then the flags, whose
// names do not say which box they hold.
const struct {
    const char* key;
    QString MessageSettings::*text;
} MessageTexts[] = {{"quit", &MessageSettings::quit},
                    {"leave", &MessageSettings::leave},
                    {"time", &MessageSettings::timeText},
                    {"version", &MessageSettings::versionText},
                    {"ping", &MessageSettings::pingText},
                    {"away", &MessageSettings::away}};

const struct {
    const char* key;
    bool MessageSettings::*flag;
} MessageFlags[] = {{"xquit", &MessageSettings::quitEnabled},
                    {"xleave", &MessageSettings::leaveEnabled},
                    {"xtime", &MessageSettings::versionEnabled},
                    {"xversion", &MessageSettings::awayEnabled},
                    {"xping", &MessageSettings::pingEnabled},
                    {"xaway", &MessageSettings::timeEnabled},
                    {"joinoninvite", &MessageSettings::joinOnInvite},
                    {"invisible", &MessageSettings::invisible}};

void loadMessages(const IniFile& ini, MessageSettings& messages) {
    for (const auto& entry : MessageTexts)
        messages.*entry.text = ini.value(Messages, QLatin1String(entry.key));
    for (const auto& entry : MessageFlags)
        messages.*entry.flag = onlyOneIsOn(ini, Messages, QLatin1String(entry.key));
}

void saveMessages(IniFile& ini, const MessageSettings& messages) {
    for (const auto& entry : MessageTexts)
        ini.setValue(Messages, QLatin1String(entry.key), messages.*entry.text);
    for (const auto& entry : MessageFlags)
        ini.setValue(Messages, QLatin1String(entry.key), flag(messages.*entry.flag));
}

const QString Display = QStringLiteral("DISPLAY");

void loadDisplay(const IniFile& ini, DisplaySettings& display) {
    display.recent = ini.value(Display, QStringLiteral("recent"), QStringLiteral("0"));
    const int top = std::min(ini.intValue(Display, QStringLiteral("lasttheme"), 0),
                             IniFile::MaxListTop);
    display.themeuses.clear();
    for (int i = 0; i <= top; ++i) {
        const QString line = ini.value(Display, QString::number(i));
        if (!line.isEmpty()) display.themeuses.append(line);
    }
}

void saveDisplay(IniFile& ini, const DisplaySettings& display) {
    ini.eraseSection(Display);
    ini.setValue(Display, QStringLiteral("recent"), display.recent);
    ini.setValue(Display, QStringLiteral("lasttheme"), int(display.themeuses.size()) - 1);
    for (qsizetype i = 0; i < display.themeuses.size(); ++i)
        ini.setValue(Display, QString::number(i), display.themeuses[i]);
}

void loadWindow(const IniFile& ini, WindowSettings& window) {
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

void loadDcc(const IniFile& ini, DccSettings& dcc) {
    dcc.filters.clear();
    // Only non-empty lines count: a missing key leaves no hole.
    for (const QString& line : ini.numberedList(Filters))
        if (!line.isEmpty()) dcc.filters << line;
    dcc.filesavefolder = ini.value(Dcc, QStringLiteral("filesavefolder"));
    for (const auto& entry : DccChoices) {
        const int choice = ini.intValue(Dcc, QLatin1String(entry.key), 0);
        dcc.*entry.choice = choice >= 0 && choice <= 2 ? choice : 0;
    }
    dcc.passive = onlyOneIsOn(ini, Dcc, QStringLiteral("passive"));
    dcc.offeraddress = ini.value(Dcc, QStringLiteral("offeraddress")).trimmed();
    for (const auto& entry : DccPorts)
        dcc.*entry.port =
            std::clamp(ini.intValue(Dcc, QLatin1String(entry.key), entry.fallback), 1, 65535);
    dcc.portlast = std::max(dcc.portlast, dcc.portfirst);
}

void saveDcc(IniFile& ini, const DccSettings& dcc) {
    ini.setNumberedList(Filters, dcc.filters, QStringLiteral("top"), QString(), false);
    ini.setValue(Dcc, QStringLiteral("filesavefolder"), dcc.filesavefolder);
    for (const auto& entry : DccChoices)
        ini.setValue(Dcc, QLatin1String(entry.key), dcc.*entry.choice);
    ini.setValue(Dcc, QStringLiteral("passive"), flag(dcc.passive));
    ini.setValue(Dcc, QStringLiteral("offeraddress"), dcc.offeraddress.trimmed());
    for (const auto& entry : DccPorts)
        ini.setValue(Dcc, QLatin1String(entry.key), dcc.*entry.port);
}

} // namespace

void sortNicknames(QStringList& nicks) {
    // Case folding and code units, not collation, so every locale agrees.
    std::sort(nicks.begin(), nicks.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

QStringList parseNicknames(const QString& stored) {
    QStringList pieces = stored.split(QLatin1Char(','));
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

void loadSettings(const IniFile& ini, Settings& settings) {
    const int bookmark = ini.intValue(Servers, QStringLiteral("serverlistbookmark"), 1);
    settings.serverlistbookmark = bookmark < 0 ? 1 : bookmark;
    loadUser(ini, settings.user);
    settings.recent.load(ini);
    loadDisplay(ini, settings.display);
    loadMessages(ini, settings.messages);
    settings.ignoreAllPrivateChats = onlyOneIsOn(ini, PrivateChat, QStringLiteral("ignoreall"));
    settings.scriptslast = ini.value(Scripts, QStringLiteral("last"), QStringLiteral("0dsae"));
    loadLists(ini, settings);
    loadWindow(ini, settings.window);
    loadDcc(ini, settings.dcc);
    // Anything but "0" reads as pressed.
    settings.chats.autolog = ini.value(Misc, QStringLiteral("autolog"), QStringLiteral("0")) !=
                             QLatin1String("0");
    settings.chats.ignoretraffic = ini.value(Misc, QStringLiteral("ignoretraffic"),
                                             QStringLiteral("0")) != QLatin1String("0");
    settings.sendQueue.sendburst = std::clamp(ini.intValue(Misc, QStringLiteral("sendburst"), 5), 1, 1000);
    settings.sendQueue.sendinterval =
        std::clamp(ini.intValue(Misc, QStringLiteral("sendinterval"), 2000), 0, 60000);
    settings.sendQueue.autoqueue =
        std::clamp(ini.intValue(Misc, QStringLiteral("autoqueue"), 50), 1, 10000);
    settings.chats.maxlines = std::max(ini.intValue(Misc, QStringLiteral("maxlines"), 0), 0);
    settings.chats.timestamps = onlyOneIsOn(ini, Misc, QStringLiteral("timestamps"));
    loadCertificates(ini, settings.certificates);
    settings.browser.browseroverride = onlyOneIsOn(ini, Misc, QStringLiteral("browseroverride"));
    // A file name only: a stored path must not lead out of "Menu Mods".
    settings.modname = QFileInfo(ini.value(Misc, QStringLiteral("modname"), QStringLiteral("1")))
                           .fileName();
    if (settings.modname.isEmpty() || settings.modname == QLatin1String(".."))
        settings.modname = QStringLiteral("1");
    settings.browser.browserpath =
        settings.browser.browseroverride
            ? ini.value(Misc, QStringLiteral("browserpath"), QStringLiteral("0")).trimmed()
            : QString();
}

void saveSettings(IniFile& ini, const Settings& settings) {
    ini.setValue(Misc, QStringLiteral("modname"), settings.modname);
    const WindowSettings& window = settings.window;
    ini.setValue(Misc, QStringLiteral("winstate"), flag(window.maximized));
    ini.setValue(Misc, QStringLiteral("winx"), window.winx);
    ini.setValue(Misc, QStringLiteral("winy"), window.winy);
    ini.setValue(Misc, QStringLiteral("winwidth"), window.winwidth);
    ini.setValue(Misc, QStringLiteral("winheight"), window.winheight);
    ini.setValue(Servers, QStringLiteral("serverlistbookmark"), settings.serverlistbookmark);
    ini.setValue(Misc, QStringLiteral("browseroverride"), flag(settings.browser.browseroverride));
    ini.setValue(Misc, QStringLiteral("browserpath"), settings.browser.browserpath.trimmed());

    const UserSettings& user = settings.user;
    ini.setValue(User, QStringLiteral("nicks"), storeNicknames(user.nicks));
    ini.setValue(User, QStringLiteral("lastnick"), user.lastnick);
    ini.setValue(Misc, QStringLiteral("autolog"), flag(settings.chats.autolog));
    ini.setValue(Misc, QStringLiteral("ignoretraffic"), flag(settings.chats.ignoretraffic));
    ini.setValue(Misc, QStringLiteral("sendburst"), settings.sendQueue.sendburst);
    ini.setValue(Misc, QStringLiteral("sendinterval"), settings.sendQueue.sendinterval);
    ini.setValue(Misc, QStringLiteral("autoqueue"), settings.sendQueue.autoqueue);
    ini.setValue(Misc, QStringLiteral("maxlines"), settings.chats.maxlines);
    ini.setValue(Misc, QStringLiteral("timestamps"), flag(settings.chats.timestamps));
    ini.setValue(User, QStringLiteral("name"), user.name.trimmed());
    ini.setValue(User, QStringLiteral("email"), user.email.trimmed());
    ini.setValue(User, QStringLiteral("identd"), user.identd.trimmed());
    ini.setValue(User, QStringLiteral("saslaccount"), user.saslAccount.trimmed());
    ini.setValue(User, QStringLiteral("saslpassword"), user.saslPassword);
    settings.recent.save(ini);
    saveDisplay(ini, settings.display);

    saveMessages(ini, settings.messages);
    ini.setValue(PrivateChat, QStringLiteral("ignoreall"), flag(settings.ignoreAllPrivateChats));
    ini.setValue(Sound, QStringLiteral("raccept"), flag(settings.sound.raccept));
    ini.setValue(Sound, QStringLiteral("rprivate"), flag(settings.sound.rprivate));
    ini.setValue(Sound, QStringLiteral("pdefaultsoundpath"), settings.sound.pdefaultsoundpath);
    saveDcc(ini, settings.dcc);
    ini.setNumberedList(Aliases, settings.aliases);
    ini.setValue(Notify, QStringLiteral("notifylimit"), settings.notify.notifylimit);
    ini.setValue(Notify, QStringLiteral("notifies"), settings.notify.notifies.join(u','));
    ini.setNumberedList(Channels, settings.favchannels, QStringLiteral("topfav"), QStringLiteral("fav"));
    ini.setValue(Scripts, QStringLiteral("last"), settings.scriptslast);
    saveCertificates(ini, settings.certificates);
}

} // namespace zephlin
