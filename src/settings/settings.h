#pragma once

#include "settings/recentservers.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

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

// One row of the event sound table: keys s0 to s34, "1,path" or "0,path".
struct EventSoundLink {
    bool on = false;
    QString path; // empty: no file linked
    bool operator==(const EventSoundLink&) const = default;
};
inline constexpr int EventSoundCount = 35;

// SOUND: the request switches, the event sound table and the three folders.
struct SoundSettings {
    bool raccept = false;      // CheckBox15 "Accept Sound Requests"
    bool rprivate = false;     // CheckBox14 "Your Sound Requests are Private"
    QString pdefaultsoundpath; // empty: the program folder
    QString psounddialogpath;  // start folder of the play and sample dialogs
    QString sounddialogpath;   // start folder of the dialog linking a sound to an event
    std::array<EventSoundLink, EventSoundCount> events; // keys s0 to s34
};

// MISC poster keys and the frame colour around tiled chats.
struct PosterSettings {
    static inline const QString NoPoster = QStringLiteral("fl2xfvc.dcm");
    QString lastposter = NoPoster; // a file name in "posters/", never a path
    bool useposter = false;        // CheckBox13 "Don't use a Poster" ticked
    int tileframecolor = 0;        // red in the low byte, blue in the high one
};

// NOTIFY: the friends and the eight column switches.
struct NotifySettings {
    QStringList notifies;
    QString notifylimit = QStringLiteral("11111111");
};

// MISC: the program that opens web links instead of the desktop's default.
struct BrowserSettings {
    bool browseroverride = false; // RadioButton9 "Use this Instead..."
    QString browserpath;          // Edit21, kept while the default is chosen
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
    bool passive = false; // key passive
    QString offeraddress; // key offeraddress
    int portfirst = 1060; // key portfirst
    int portlast = 65535; // key portlast
};

// The file server's page; none of it is stored, every run starts with these.
struct FileServerSettings {
    bool on = false;                                // RadioButton1 / RadioButton2
    int maxUsers = 5;                               // TrackBar2
    int maxGets = 3;                                // TrackBar3
    QString root;                                   // Edit22; set at start-up to the default root
    QString trigger = QStringLiteral("!FileServe"); // Edit23
    QString greeting;                               // the selected file of greet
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
    PosterSettings poster;
    NotifySettings notify;
    QStringList aliases;     // aliaslist, one alias a line
    QStringList favchannels; // "#name" or "#name  -  description"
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

// Joins a stored name to its folder only as a plain file name: a path
// leading elsewhere is cut to its last part; nothing usable gives fallback.
QString storedFileName(const QString& stored, const QString& fallback);

// Reads every key, in the stored file's order of reading. The IGNORE
// section is read by the ignore list itself.
void loadSettings(const IniFile& ini, Settings& settings);
// The IGNORE section's writer, called at its place in the order.
using SectionWriter = std::function<void(IniFile&)>;
// Writes every key into ini in the stored order, keeping every key it does
// not own. The list sections are erased and written anew.
void saveSettings(IniFile& ini, const Settings& settings, const SectionWriter& ignore = {});

} // namespace zephlin
