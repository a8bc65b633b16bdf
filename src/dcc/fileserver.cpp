/*
 * Runs a small file server over a DCC chat. fileServerTrigger offers a chat when a message equals
 * the trigger; fileServerStart sends a greeting from the fileserver folder, moves the chat to the
 * root and lists it; each later line goes to fileServerCommand, which matches it against a fixed
 * table to run dir, get, cd or cd... The per-chat state lives in Tpickeritem: fservpath is the
 * path below the root with on-disk case, fservdir the lower-cased folder shown, fservgets the
 * count of files sent. Every command rebuilds the root from the settings and resolves the current
 * folder canonically, and replies go through the Send and Echo callbacks given to setActions.
 */
#include "dcc/fileserver.h"

#include "chats/pickeritem.h"
#include "core/wiretext.h"
#include "dcc/dcclink.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zephlin {

namespace {

// The greeting file is read up to this many bytes; anything past that is not sent.
constexpr qint64 MaxGreetingBytes = 1000000;

// The root as the file server checks it (canonical, symlinks resolved) and
// as it shows it (absolute, lower case, ending in "/").
struct Root {
    QString canonical;
    QString shown;
    bool valid() const { return !canonical.isEmpty(); }
    // A prefix test with a "/" boundary: a root of /srv/share holds /srv/share and /srv/share/a
    // but not /srv/shared. A root of "/" holds any absolute path, and an empty path, which a
    // missing file resolves to, is never held.
    bool holds(const QString& canonicalPath) const {
        if (canonicalPath.isEmpty()) return false;
        if (canonical == QLatin1String("/")) return canonicalPath.startsWith(u'/');
        return canonicalPath == canonical || canonicalPath.startsWith(canonical + u'/');
    }
};

// One entry of a folder listing that stays inside the root.
struct Entry {
    // The name with its on-disk case; replies show it lower-cased.
    QString name; // as on disk
    bool folder = false;
    qint64 size = 0;
    // Used for the containment check and as the file that get sends.
    QString canonical; // what it resolves to
};

} // namespace

// Holds references to the link and settings; the four callbacks may be empty, and each use checks
// them first.
struct FileServer::Private {
    DccLink& link;
    Settings& settings;
    QString programFolder;
    Send send;
    Echo echo;
    Offer offer;
    SendFile sendFile;

    Root root() const;
    QString currentFolder(const Root& root, Tpickeritem& chat) const;
    QList<Entry> entries(const Root& root, const QString& folder) const;
    const Entry* find(const QList<Entry>& list, const QString& name, bool folder) const;
    bool sendGreeting(Tpickeritem& chat);
    void fsReply(Tpickeritem& chat, const QString& text);
    void list(const Root& root, Tpickeritem& chat);

    void dir(const QString& line, Tpickeritem& chat);
    void get(const QString& line, Tpickeritem& chat);
    void cd(const QString& line, Tpickeritem& chat);
    void cdUp(const QString& line, Tpickeritem& chat);

    // The commands, matched on the lower-cased line without trimming, in order.
    struct Command {
        const char* word;
        bool whole; // the line is the word, else it starts with it
        void (Private::*run)(const QString& line, Tpickeritem& chat);
    };
    static const Command Commands[4];
};

// The order matters: "cd " needs its blank so that "cd.." is left to cdUp, "get" matches any line
// starting with it, and "dir" must be the whole line, so "dir " with a blank matches nothing.
const FileServer::Private::Command FileServer::Private::Commands[4] = {
    {"dir", true, &Private::dir},
    {"get", false, &Private::get},
    {"cd ", false, &Private::cd},
    {"cd..", false, &Private::cdUp},
};

namespace {

QString shownFolder(const Root& root, const Tpickeritem& chat) {
    // For a root "/srv/share/" and a path "Music/Old", this gives "/srv/share/music/old/".
    return chat.fservpath.isEmpty() ? root.shown : root.shown + chat.fservpath.toLower() + u'/';
}

// The path and the shown folder change only together, through here.
void moveTo(const Root& root, Tpickeritem& chat, const QString& path) {
    chat.fservpath = path;
    chat.fservdir = shownFolder(root, chat);
}

} // namespace

FileServer::FileServer(DccLink& link, Settings& settings, const QString& programFolder)
    : d(new Private{link, settings, programFolder, {}, {}, {}, {}}) {}

FileServer::~FileServer() = default;

void FileServer::setActions(Send send, Echo echo, Offer offer, SendFile sendFile) {
    d->send = std::move(send);
    d->echo = std::move(echo);
    d->offer = std::move(offer);
    d->sendFile = std::move(sendFile);
}

QString FileServer::defaultRoot(const QString& programFolder) {
    // Uses the platform's public share folder when it exists as a folder; otherwise share/ under
    // programFolder is created and its absolute clean path returned.
    const QString publicShare =
        QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
    if (!publicShare.isEmpty() && QFileInfo(publicShare).isDir())
        return QDir::cleanPath(publicShare);
    const QString share = QDir(programFolder).filePath(QStringLiteral("share"));
    QDir().mkpath(share);
    return QDir::cleanPath(QFileInfo(share).absoluteFilePath());
}

void FileServer::fileServerTrigger(const QString& nick, const QString& text) {
    const QString trigger = d->settings.fileServer.trigger.trimmed().toLower();
    // The whole message, lower-cased but not trimmed, must equal the trigger; an empty trigger
    // never matches, and the offer is made as a file-server one.
    if (d->settings.fileServer.on && !trigger.isEmpty() && text.toLower() == trigger && d->offer)
        d->offer(nick, true);
}

void FileServer::fileServerStart(Tpickeritem& chat) {
    // Without a greeting the start stops silently; an invalid root is reported in the status line.
    if (!d->sendGreeting(chat)) return;
    const Root root = d->root();
    if (!root.valid()) {
        d->link.setStatus(QStringLiteral("Can't start FileServer - Invalid Root Folder."));
        return;
    }
    moveTo(root, chat, QString());
    d->fsReply(chat, chat.fservdir);
    d->list(root, chat);
}

void FileServer::fileServerCommand(const QString& line, Tpickeritem& chat) {
    const QString lower = line.toLower();
    // The first command that matches runs; a line matching none is ignored with no reply.
    for (const Private::Command& command : Private::Commands) {
        const QLatin1StringView word(command.word);
        if (command.whole ? lower == word : lower.startsWith(word)) {
            (d.get()->*command.run)(line, chat);
            return;
        }
    }
}

// --- the greeting and replies ---------------------------------------------

// False when there is no greeting to send: the start is then skipped.
bool FileServer::Private::sendGreeting(Tpickeritem& chat) {
    const QDir folder(QDir(programFolder).filePath(QStringLiteral("fileserver")));
    const QStringList files =
        folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty()) return false;
    // Only a name: the greeting comes from that folder and no other.
    QString name = QFileInfo(settings.fileServer.greeting).fileName();
    // An empty setting takes the first .txt file by name, ignoring case.
    if (name.isEmpty()) name = files.first();
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray text = file.read(MaxGreetingBytes);
    // Removing CR turns CRLF into LF: "Hi\r\nBye\r\n" becomes "Hi\nBye", goes out as "Hi\nBye\n"
    // and is echoed as two lines.
    text.replace('\r', QByteArray());
    // A file's own last line end is not an extra empty line.
    if (text.endsWith('\n')) text.chop(1);
    if (send) send(chat, text + '\n');
    // Each greeting line is echoed with our own nick, as if typed in the chat.
    const QString own = QStringLiteral("<") + link.defaultNick() + QStringLiteral("> ");
    for (const QByteArray& piece : text.split('\n'))
        if (echo) echo(chat, own + decodeWireLine(piece));
    return true;
}

void FileServer::Private::fsReply(Tpickeritem& chat, const QString& text) {
    // Each reply goes out as one UTF-8 line ending in LF.
    if (send) send(chat, text.toUtf8() + '\n');
    if (echo) echo(chat, QStringLiteral("<") + link.defaultNick() + QStringLiteral("> ") + text);
}

// --- folders ---------------------------------------------------------------

Root FileServer::Private::root() const {
    Root root;
    const QString text = settings.fileServer.root.trimmed();
    // An empty or non-folder setting leaves canonical empty, so valid() is false. The shown form
    // is only displayed; checks use canonical.
    if (text.isEmpty()) return root;
    const QFileInfo info(text);
    if (!info.isDir()) return root;
    root.canonical = info.canonicalFilePath();
    root.shown = QDir::cleanPath(info.absoluteFilePath()).toLower();
    if (!root.shown.endsWith(u'/')) root.shown += u'/';
    return root;
}

// The chat's folder, resolved; a folder that has gone or now leads out of
// the root sends the chat back to the root.
QString FileServer::Private::currentFolder(const Root& root, Tpickeritem& chat) const {
    // A chat with no shown folder, such as one never started, is first put at the root.
    if (chat.fservdir.isEmpty()) moveTo(root, chat, QString());
    if (chat.fservpath.isEmpty()) return root.canonical;
    // The path is rebuilt from the root and resolved again on each call, so a folder renamed away
    // or turned into a link out of the root is caught here.
    const QFileInfo info(root.canonical + u'/' + chat.fservpath);
    const QString canonical = info.canonicalFilePath();
    if (info.isDir() && root.holds(canonical)) return canonical;
    moveTo(root, chat, QString());
    return root.canonical;
}

QList<Entry> FileServer::Private::entries(const Root& root, const QString& folder) const {
    QList<Entry> list;
    // Without QDir::Hidden, hidden entries are left out; folders come first, each group sorted by
    // name ignoring case.
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                   QDir::Name | QDir::IgnoreCase | QDir::DirsFirst);
    for (const QFileInfo& info : infos) {
        Entry entry{info.fileName(), false, 0, info.canonicalFilePath()};
        // Entries that resolve outside the root, including broken links that resolve to nothing,
        // are dropped, as are targets that are neither folder nor file.
        if (!root.holds(entry.canonical)) continue;
        const QFileInfo target(entry.canonical);
        if (target.isDir())
            entry.folder = true;
        else if (target.isFile())
            entry.size = target.size();
        else
            continue;
        list << entry;
    }
    return list;
}

// Names on disk keep their letter case; a name typed in any case finds its
// entry, and one typed exactly wins over others that differ only in case.
const Entry* FileServer::Private::find(const QList<Entry>& list, const QString& name,
                                       bool folder) const {
    const Entry* loose = nullptr;
    for (const Entry& entry : list) {
        if (entry.folder != folder) continue;
        // With "README.txt" and "readme.TXT" both present, typing "readme.TXT" returns the second;
        // with only the first, it returns that one.
        if (entry.name == name) return &entry;
        if (!loose && entry.name.compare(name, Qt::CaseInsensitive) == 0) loose = &entry;
    }
    return loose;
}

void FileServer::Private::list(const Root& root, Tpickeritem& chat) {
    const QString folder = currentFolder(root, chat);
    // "[..]" is listed only below the root; files show their size in bytes.
    if (!chat.fservpath.isEmpty()) fsReply(chat, QStringLiteral(" [..]"));
    for (const Entry& entry : entries(root, folder)) {
        if (entry.folder)
            fsReply(chat, QStringLiteral(" [") + entry.name.toLower() + u']');
        else
            fsReply(chat, u' ' + entry.name.toLower() + QStringLiteral(" - ") +
                              QString::number(entry.size));
    }
}

// --- the commands ----------------------------------------------------------

void FileServer::Private::dir(const QString&, Tpickeritem& chat) {
    const Root root = this->root();
    if (!root.valid()) return;
    list(root, chat);
    // dir sends the listing first and then the folder, the opposite order of fileServerStart.
    fsReply(chat, chat.fservdir);
}

void FileServer::Private::get(const QString& line, Tpickeritem& chat) {
    // The name is whatever follows the first three characters, trimmed.
    const QString typed = line.mid(3).trimmed();
    const QString name = typed.toLower();
    // The limit is checked before any lookup; the count rises only when a file was found and
    // handed on.
    if (chat.fservgets >= settings.fileServer.maxGets) {
        fsReply(chat, QStringLiteral("File Limit Exceeded."));
        return;
    }
    const Root root = this->root();
    if (!root.valid()) return;
    const QList<Entry> list = entries(root, currentFolder(root, chat));
    const Entry* entry = find(list, typed, false);
    if (!entry) {
        fsReply(chat, QStringLiteral("Can't find ") + name);
        return;
    }
    fsReply(chat, QStringLiteral("Sending ") + name);
    const QFileInfo file(entry->canonical);
    // The resolved target is what goes out, so a link inside the root is sent under its target's
    // name and folder.
    if (sendFile) sendFile(chat.nick, file.fileName(), file.path() + u'/');
    ++chat.fservgets;
}

void FileServer::Private::cd(const QString& line, Tpickeritem& chat) {
    // mid(2) drops "cd", and the blank that follows is trimmed away.
    const QString typed = line.mid(2).trimmed();
    const QString name = typed.toLower();
    const Root root = this->root();
    if (!root.valid()) return;
    const QString folder = currentFolder(root, chat);
    // Only a single name below the current folder is taken: ".", "..", and anything with a slash
    // or backslash get "Can't find".
    const bool plain = !name.isEmpty() && name != QLatin1String(".") &&
                       name != QLatin1String("..") && !name.contains(u'\\') && !name.contains(u'/');
    const QList<Entry> list = plain ? entries(root, folder) : QList<Entry>();
    const Entry* entry = plain ? find(list, typed, true) : nullptr;
    if (!entry) {
        fsReply(chat, QStringLiteral("Can't find ") + name);
        return;
    }
    moveTo(root, chat,
           chat.fservpath.isEmpty() ? entry->name : chat.fservpath + u'/' + entry->name);
    fsReply(chat, chat.fservdir);
}

// At the root, whichever way it was typed, "cd.." stays there.
void FileServer::Private::cdUp(const QString&, Tpickeritem& chat) {
    const Root root = this->root();
    if (!root.valid()) return;
    // Resolving first resets a stale path to the root before stepping up: "Music/Old" goes to
    // "Music", and "Music" goes to the root.
    currentFolder(root, chat);
    const qsizetype slash = chat.fservpath.lastIndexOf(u'/');
    if (!chat.fservpath.isEmpty())
        moveTo(root, chat, slash < 0 ? QString() : chat.fservpath.left(slash));
    fsReply(chat, chat.fservdir);
}

} // namespace zephlin
