/*
 * Starts weechat-headless in its own home folder and feeds it a chain of start-up commands. These
 * set up the FIFO, immediate log flushing and auto-accepted DCC files and chats, then add and
 * connect a local server that autojoins one channel. Commands go in as lines written to the FIFO,
 * each addressed to a buffer. Results come back by reading the logger's per-buffer files under
 * logs/, whose names carry the channel or nick in lower case.
 */
#include "support/weechatpeer.h"

#include <QDir>
#include <QTest>

bool WeechatPeer::launch(quint16 port, const QString& channel) {
    const QString home = m_home.path();
    // These are joined with "; " into one -r argument and run in order at start-up.
    const QStringList setup = {
        QStringLiteral("/set fifo.file.path ") + fifoPath(),
        QStringLiteral("/set logger.file.flush_delay 0"),
        QStringLiteral("/set xfer.file.auto_accept_files on"),
        QStringLiteral("/set xfer.file.auto_accept_chats on"),
        QStringLiteral("/set xfer.file.download_path ") + downloadFolder(),
        QStringLiteral("/set xfer.file.use_nick_in_filename off"),
        QStringLiteral("/set xfer.file.convert_spaces off"),
        QStringLiteral("/set xfer.file.auto_rename off"),
        QStringLiteral("/set xfer.file.auto_resume on"),
        // Files are written under their own names, so a half one resumes.
        QStringLiteral("/set xfer.file.download_temporary_suffix \"\""),
        QStringLiteral("/set xfer.network.own_ip 127.0.0.1"),
        QStringLiteral("/server add local 127.0.0.1/%1 -notls -nicks=%2 -username=peer "
                       "-realname=peer -autojoin=%3")
            .arg(port)
            .arg(m_nick, channel),
        QStringLiteral("/connect local"),
    };
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // weechat's own output goes to a separate file in its home folder, apart from the logger
    // files.
    m_process.setStandardOutputFile(m_home.filePath(QStringLiteral("headless.out")));
    m_process.setWorkingDirectory(home);
    m_process.start(
        QStringLiteral("weechat-headless"),
        {QStringLiteral("-d"), home, QStringLiteral("-r"), setup.join(QStringLiteral("; "))});
    // Only waits for the process to start, not to connect; joining is checked later through
    // isInChannel.
    return m_process.waitForStarted(5000);
}

QString WeechatPeer::logPath(const QString& buffer) const {
    return m_home.filePath(QStringLiteral("logs/") + buffer + QStringLiteral(".weechatlog"));
}

bool WeechatPeer::isInChannel(const QString& channel) const {
    // The logger opens a channel's file when the join shows in its buffer.
    return readText(logPath(QStringLiteral("irc.local.") + channel.toLower()))
        .contains(QStringLiteral("has joined"));
}

void WeechatPeer::command(const QString& line) {
    // The text before the space names the server buffer; the star marks the rest as typed input.
    writeFifo(fifoPath(), QStringLiteral("irc.server.local *") + line);
}

void WeechatPeer::sendFile(const QString& toNick, const QString& path) {
    command(QStringLiteral("/dcc send ") + toNick + u' ' + path);
}

void WeechatPeer::offerChat(const QString& toNick) {
    command(QStringLiteral("/dcc chat ") + toNick);
}

void WeechatPeer::sayInChat(const QString& toNick, const QString& text) {
    // Chat lines are addressed to the DCC chat buffer named after the peer's nick.
    writeFifo(fifoPath(), QStringLiteral("xfer.irc_dcc.local.") + toNick + u' ' + u'*' + text);
}

bool WeechatPeer::waitForChatLine(const QString& fromNick, const QString& text, int ms) {
    const QString path = logPath(QStringLiteral("xfer.irc_dcc.local.") + fromNick.toLower());
    // Tab, nick, tab, text and newline together match a whole log line from that sender, not a
    // longer message that only contains the text.
    const QString wanted = u'\t' + fromNick + u'\t' + text + u'\n';
    return QTest::qWaitFor([&] { return readText(path).contains(wanted); }, ms);
}

QString WeechatPeer::logText() const {
    QString text;
    const QDir logs(m_home.filePath(QStringLiteral("logs")));
    // Each file gets a "== name" header so a failure message shows which buffer a line came from.
    for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) {
        text += QStringLiteral("== ") + name + u'\n';
        // Its start-up key bindings would drown the rest.
        for (const QString& line : readText(logs.filePath(name)).split(u'\n'))
            if (!line.contains(QStringLiteral("New key binding"))) text += line + u'\n';
    }
    return text;
}
