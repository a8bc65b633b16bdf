// Command lines from a file-server chat: nothing replied or sent may name
// a path outside the root, however the lines climb, and whatever symlinks
// the root holds.
#include "chats/pickeritem.h"
#include "core/wiretext.h"
#include "dcc/dcclink.h"
#include "dcc/fileserver.h"
#include "settings/settings.h"

#include <cstdint>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The file server needs a link, but everything it sends is checked through the actions set below,
// so every method here does nothing.
struct QuietLink : zephlin::DccLink {
    void sendLine(const QString&) override {}
    void setStatus(const QString&) override {}
    QString defaultNick() const override { return QStringLiteral("me"); }
    QString localAddress() const override { return {}; }
    void fireChatEvent(zephlin::Tpickeritem*, const QString&, const QStringList&) override {}
    void ignoreUser(const QString&, const QString&) override {}
    void redispatch(const QString&) override {}
    QString formatDccChatLine(const QString&, const QString& line) override { return line; }
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Root/ with folders, files and symlinks; outside/ beside it.
struct Place {
    QTemporaryDir dir;
    QString root, realRoot, shownRoot, outside;
    Place() {
        root = dir.filePath(QStringLiteral("Root"));
        outside = dir.filePath(QStringLiteral("outside"));
        QDir().mkpath(root + QStringLiteral("/Music/Live"));
        QDir().mkpath(root + QStringLiteral("/Docs"));
        QDir().mkpath(outside + QStringLiteral("/deeper"));
        writeFile(root + QStringLiteral("/notes.txt"), "abc");
        writeFile(root + QStringLiteral("/Music/Song.MP3"), "12345");
        writeFile(outside + QStringLiteral("/secret.txt"), "secret");
        // "escape" and "leak.txt" point outside the root; "Docs/up" points back up to Root;
        // "inner" points to a folder inside it.
        QFile::link(outside, root + QStringLiteral("/escape"));
        QFile::link(outside + QStringLiteral("/secret.txt"), root + QStringLiteral("/leak.txt"));
        QFile::link(QStringLiteral(".."), root + QStringLiteral("/Docs/up"));
        QFile::link(root + QStringLiteral("/Music"), root + QStringLiteral("/inner"));
        // Resolving the temporary path itself makes it match the form that canonicalFilePath
        // returns in holds.
        realRoot = QFileInfo(root).canonicalFilePath();
        // Path replies are compared in lower case with a trailing slash, as in "/tmp/x/root/".
        shownRoot = root.toLower() + u'/';
    }
    bool holds(const QString& canonical) const {
        // Requiring a slash after the root keeps a sibling such as "Root2" from counting as
        // inside.
        return canonical == realRoot || canonical.startsWith(realRoot + u'/');
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

void checkReply(const Place& place, const QString& reply) {
    // Only replies that begin with '/' are treated as paths; other text is not checked.
    if (!reply.startsWith(u'/')) return;
    check(reply.startsWith(place.shownRoot));
    check(!reply.contains(QLatin1String("/../")) && !reply.contains(QLatin1String("/./")));
    // The outside folder is lowered to match the form of the replies.
    check(!reply.contains(place.outside.toLower()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder tree and link are built once; the settings and server are rebuilt for each input,
    // so every input starts at the root.
    static Place place;
    static QuietLink link;
    zephlin::Settings settings;
    settings.fileServer.root = place.root;
    settings.fileServer.maxGets = 20;
    zephlin::FileServer server(link, settings, place.dir.path());
    server.setActions(
        [&](zephlin::Tpickeritem&, const QByteArray& bytes) {
            // A reply may hold several lines, and each one is checked on its own.
            for (const QString& reply : QString::fromUtf8(bytes).split(u'\n'))
                checkReply(place, reply);
            return true;
        },
        [](zephlin::Tpickeritem&, const QString&) {}, [](const QString&, bool) {},
        [&](const QString&, const QString& name, const QString& folder) {
            const QFileInfo file(folder + name);
            // The file handed over must exist as a regular file, and once its symlinks are
            // resolved, it must lie under the root.
            check(file.isFile() && place.holds(file.canonicalFilePath()));
            return true;
        });

    zephlin::Tpickeritem chat;
    chat.chattype = 2;
    chat.nick = QStringLiteral("bob");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : bytes.split('\n')) {
        server.fileServerCommand(zephlin::decodeWireLine(line), chat);
        // After every command, the chat's current path must resolve inside the root and its shown
        // folder must begin with the shown root; an empty path or folder passes.
        const QFileInfo folder(place.root + u'/' + chat.fservpath);
        check(chat.fservpath.isEmpty() || place.holds(folder.canonicalFilePath()));
        check(chat.fservdir.isEmpty() || chat.fservdir.startsWith(place.shownRoot));
    }
    return 0;
}
