#pragma once

#include "settings/recentservers.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace zephlin {

class IniFile;

// USER: the identity and the nickname list (mynicklistbox, kept sorted).
struct UserSettings {
    QStringList nicks;
    QString lastnick = QStringLiteral("Yournick");
    QString name;   // nametext
    QString email;  // emailtext, sent as the user name
    QString identd; // identdtext
    // SASL PLAIN; no account: no SASL.
    QString saslAccount;  // key saslaccount
    QString saslPassword; // key saslpassword
};

// MESSAGES. The key names of the flags are crossed on purpose: stored files
// hold CheckBox6 under xquit and CheckBox8 under xversion.
struct MessageSettings {
    QString quit;                // Edit2
    bool quitEnabled = false;    // CheckBox6, key xquit
    QString away;                // Edit14
    bool awayEnabled = false;    // CheckBox8, key xversion
    bool invisible = false;      // CheckBox10
    QString versionText;         // Edit11, key version
    bool versionEnabled = false; // CheckBox4 "On a VERSION Request", key xtime
    QString timeText;            // Edit12, key time
    bool timeEnabled = false;    // CheckBox5 "On a TIME request", key xaway
    QString pingText;            // Edit15, key ping
    bool pingEnabled = false;    // CheckBox9 "On a PING Request", key xping
    bool joinOnInvite = false;   // CheckBox1
    QString leave;               // Edit7
    bool leaveEnabled = false;   // CheckBox2, key xleave
};

// MISC window placement.
struct WindowSettings {
    bool maximized = true; // winstate: "0" normal, anything else maximized
    int winx = 100;
    int winy = 100;
    int winwidth = 100;
    int winheight = 100;
};

// MISC tool bar switches that decide for chats as they open.
struct ChatSwitches {
    bool autolog = false;       // ToolButton7 "Auto-Log all Chats"
    bool ignoretraffic = false; // ToolButton4 "Hide All Channel Joins/Parts/Quits"
    int maxlines = 0;           // lines a chat keeps at most; 0 keeps every line
    bool timestamps = false;    // "[HH:MM] " before chat lines
};

// MISC sendburst and sendinterval: lines that go out at once, then one a
// this many milliseconds; autoqueue: automatic lines that may wait before
// the oldest is dropped.
struct SendQueueSettings {
    int sendburst = 5;
    int sendinterval = 2000;
    int autoqueue = 50;
};

// DISPLAY: the theme open in the editor and the theme-use list.
struct DisplaySettings {
    QString recent = QStringLiteral("0");
    QStringList themeuses; // keys "0" to lasttheme, empty ones left out
};

// SOUND keys read by the chats and CTCP.
struct SoundSettings {
    bool raccept = false;      // CheckBox15 "Accept Sound Requests"
    bool rprivate = false;     // CheckBox14 "Your Sound Requests are Private"
    QString pdefaultsoundpath; // empty: the program folder
};

// NOTIFY: the friends and the eight column switches.
struct NotifySettings {
    QStringList notifies;
    QString notifylimit = QStringLiteral("11111111");
};

// MISC: the program that opens web links instead of the desktop's default.
struct BrowserSettings {
    bool browseroverride = false; // RadioButton9 "Use this Instead..."
    QString browserpath;          // Edit21, read only with browseroverride
};

// DCC and FILTERS, and the send dialog's memory (not stored).
struct DccSettings {
    int chatinboundaction = 0; // 0 "Ignore it", 1 "Accept without Prompt", 2 "Prompt"
    int fileinboundaction = 0; // 0 "Get File without Prompt", 1 "Prompt", 2 "Ignore It"
    QString filesavefolder;    // empty: "Received Files/" in the home folder
    QStringList filters;       // filterlist, one "*.ext folder" a line
    QString sendfolder;
    QString sendnick;
    // Behind NAT: our offers ask the peer to listen (passive), carry this
    // address when set, and listen on a port in this range.
    bool passive = false;           // key passive
    QString offeraddress;           // key offeraddress
    int portfirst = 1060;           // key portfirst
    int portlast = 65535;           // key portlast
};

// The file server's page; none of it is stored, every run starts with these.
struct FileServerSettings {
    bool on = false;    // RadioButton1 / RadioButton2
    int maxUsers = 5;   // TrackBar2
    int maxGets = 3;    // TrackBar3
    QString root;       // Edit22; set at start-up to the default root
    QString trigger = QStringLiteral("!FileServe"); // Edit23
    QString greeting;   // the selected file of greet
};

// The settings model: controls edit it, the core reads it.
struct Settings {
    UserSettings user;
    MessageSettings messages;
    WindowSettings window;
    ChatSwitches chats;
    SendQueueSettings sendQueue;
    SoundSettings sound;
    BrowserSettings browser;
    NotifySettings notify;
    QStringList aliases;      // aliaslist, one alias a line
    QStringList favchannels;  // "#name" or "#name  -  description"
    DisplaySettings display;
    bool ignoreAllPrivateChats = false; // CheckBox11, PRIVATECHAT ignoreall
    int serverlistbookmark = 1;
    RecentServers recent;
    DccSettings dcc;
    FileServerSettings fileServer;
    QString scriptslast = QStringLiteral("0dsae"); // SCRIPTS last: the script file up to its "."
    QString modname = QStringLiteral("1");         // MISC modname: the menu mod file, no folder
    // CERTIFICATES: SHA-256 fingerprints (hex) the user accepted, by "host:port".
    QHash<QString, QString> certificates;
    // The ini must be private to its owner: it holds a password.
    bool holdsSecret() const { return !user.saslPassword.isEmpty(); }
};

// Sorted as the nickname list box sorts: case-insensitively, then exactly.
void sortNicknames(QStringList& nicks);
// "a,b," gives a and b; the piece after the last comma is dropped.
QStringList parseNicknames(const QString& stored);
QString storeNicknames(const QStringList& nicks);

// Reads the keys owned so far, in the stored file's order of reading.
void loadSettings(const IniFile& ini, Settings& settings);
// Writes the keys owned so far into ini, keeping every other key it holds.
void saveSettings(IniFile& ini, const Settings& settings);

} // namespace zephlin
