/*
 * Answers CTCP requests from peers and routes the replies to the user's own queries.
 * handleCtcpRequest picks a handler from the lowercased body and passes anything unknown to the
 * DCC offer handlers. Answers go out through sendCtcpAnswer, and their chat event fires only when
 * it returns true. handleCtcpReply fills the matching pending inquiry, and formatDccChatLine turns
 * framed DCC chat lines into display text.
 */
#include "net/ctcp.h"

#include "chats/pickeritem.h"
#include "core/chatevents.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/chataccess.h"
#include "net/inquiries.h"
#include "net/laterparts.h"
#include "net/serverconnection.h"
#include "net/soundfile.h"
#include "settings/settings.h"

#include <cmath>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace zephlin {

namespace {
const QChar Mark(0x01);

// Nothing that came from a peer may break the framing or the line.
QString framedSafe(QString text) {
    // Every CTCP mark, CR, LF and NUL becomes a space, so peer text echoed in an answer cannot
    // close the framing early or start a second command line.
    for (QChar& c : text)
        if (c == Mark || c == u'\r' || c == u'\n' || c == QChar(0)) c = u' ';
    return text;
}

bool isChannelName(const QString& target) {
    return target.startsWith(u'#') || target.startsWith(u'&');
}
} // namespace

QString numberToDotted(const QString& text) {
    bool ok = false;
    double n = text.trimmed().toDouble(&ok);
    // Rejects text that is not a number, as well as infinity, NaN, negatives and anything at or
    // above 2^32; fractions are truncated below, so "1.9" gives 0.0.0.1.
    if (!ok || !std::isfinite(n) || n < 0 || n >= 4294967296.0) return QStringLiteral("-1");
    const double a = std::trunc(n / 16777216);
    n -= a * 16777216;
    const double b = std::trunc(n / 65536);
    n -= b * 65536;
    const double c = std::trunc(n / 256);
    const double d = std::trunc(n - c * 256);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(qint64(a))
        .arg(qint64(b))
        .arg(qint64(c))
        .arg(qint64(d));
}

CtcpHandler::CtcpHandler(ServerConnection& connection) : m_connection(connection) {}

void CtcpHandler::handleCtcpRequest(const QString& nick, const QString& address,
                                    const QString& target, const QString& body) {
    const QString lower = body.toLower();
    // Sound must be the whole first word and version and time the whole body, while ping and
    // action match as prefixes; the result of dccRequest is dropped here.
    if (lower.section(u' ', 0, 0) == QLatin1String("sound"))
        onSound(nick, target, body);
    else if (lower == QLatin1String("version"))
        onVersion(nick, address);
    else if (lower == QLatin1String("time"))
        onTime(nick, address);
    else if (lower.startsWith(QLatin1String("ping")))
        onPing(nick, address, body);
    else if (lower.startsWith(QLatin1String("action")))
        onAction(nick, address, target, body);
    else
        dccRequest(nick, address, body);
}

QString CtcpHandler::soundPath(const QString& fileName) const {
    return findSoundFile(m_connection.sounds().soundFolder(), fileName);
}

void CtcpHandler::onSound(const QString& nick, const QString& target, const QString& body) {
    // Skips "sound " (six characters); the rest, spaces included, is the file name.
    const QString fileName = body.mid(6);
    const QString path = soundPath(fileName);
    if (!path.isEmpty()) m_connection.sounds().playSound(true, path);
    ChatAccess& chats = m_connection.chats();
    // Channel sounds go to that channel's chat and others to the private chat with the sender; the
    // line is not shown when that chat is not open.
    Tpickeritem* chat = isChannelName(target) ? chats.findchannel(target) : chats.findprivate(nick);
    if (!chat) return;
    chats.writeChatLine(chat, u'*' + nick + QStringLiteral(" Plays ") + fileName, 1);
    m_connection.chatEvents().fireChatEvent(chat, QStringLiteral("Inbound SOUND"),
                                            {nick, fileName});
}

void CtcpHandler::onVersion(const QString& nick, const QString& address) {
    const MessageSettings& messages = m_connection.settings().messages;
    if (!messages.versionEnabled || messages.versionText.trimmed().isEmpty()) return;
    // framedSafe runs after the escapes are converted, so the converted text cannot add a mark or
    // line break either.
    if (m_connection.sendCtcpAnswer({QStringLiteral("NOTICE ") + nick.toLower() +
                                     QStringLiteral(" :") + Mark + QStringLiteral("VERSION ") +
                                     framedSafe(convertescapes(messages.versionText)) + Mark}))
        m_connection.chatEvents().fireChatEvent(nullptr, QStringLiteral("Inbound VERSION"),
                                                {nick, address});
}

void CtcpHandler::onTime(const QString& nick, const QString& address) {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                          locale.toString(now.time(), QLocale::LongFormat);
    // The time uses the system locale's short date and long time form; the PRIVMSG is added only
    // when the time message is enabled, and both lines go in one call.
    QStringList lines{QStringLiteral("NOTICE ") + nick.toLower() + QStringLiteral(" :") + Mark +
                      QStringLiteral("TIME ") + stamp + Mark};
    const MessageSettings& messages = m_connection.settings().messages;
    if (messages.timeEnabled)
        lines << QStringLiteral("PRIVMSG ") + nick.toLower() + QStringLiteral(" :") +
                     convertescapes(messages.timeText);
    if (m_connection.sendCtcpAnswer(lines))
        m_connection.chatEvents().fireChatEvent(nullptr, QStringLiteral("Inbound TIME"),
                                                {nick, address});
}

void CtcpHandler::onPing(const QString& nick, const QString& address, const QString& body) {
    // Echoes the whole request body, keyword and arguments, to the sender, so its stamp comes back
    // unchanged apart from replaced framing characters.
    QStringList lines{QStringLiteral("NOTICE ") + nick.toLower() + QStringLiteral(" :") + Mark +
                      framedSafe(body) + Mark};
    const MessageSettings& messages = m_connection.settings().messages;
    if (messages.pingEnabled)
        lines << QStringLiteral("PRIVMSG ") + nick.toLower() + QStringLiteral(" :") +
                     convertescapes(messages.pingText);
    if (m_connection.sendCtcpAnswer(lines))
        m_connection.chatEvents().fireChatEvent(nullptr, QStringLiteral("Inbound PING"),
                                                {nick, address});
}

void CtcpHandler::onAction(const QString& nick, const QString& address, const QString& target,
                           const QString& body) {
    const QString text = body.mid(7);
    ChatAccess& chats = m_connection.chats();
    // Private actions go through the private message path; channel actions are dropped when that
    // channel is not open.
    if (!isChannelName(target)) {
        chats.deliverPrivateMessage(nick, address, u'*' + nick + u' ' + text);
        return;
    }
    Tpickeritem* chat = chats.findchannel(target);
    if (!chat) return;
    chats.writeChatLine(chat, u'*' + nick + u' ' + text, 1);
    m_connection.chatEvents().fireChatEvent(chat, QStringLiteral("Inbound Action"), {nick, text});
}

bool CtcpHandler::dccRequest(const QString& nick, const QString& address, const QString& body) {
    const QString lower = body.toLower();
    DccOffers& dcc = m_connection.dcc();
    // Rebuilds the framed raw line, addressed to the default nick, for the DCC handlers that take
    // the whole line.
    const QString line = u':' + nick + u'!' + address + QStringLiteral(" PRIVMSG ") +
                         m_connection.defaultNick() + QStringLiteral(" :") + Mark + body + Mark;
    if (lower.startsWith(QLatin1String("dcc send "))) {
        dcc.handlefileoffer(line, nick, address, body);
    } else if (lower.startsWith(QLatin1String("dcc accept "))) {
        dcc.handleresumeaccept(nick, body);
    } else if (lower.startsWith(QLatin1String("dcc chat chat"))) {
        dcc.handlechatoffer(line, nick, body);
    } else if (lower.startsWith(QLatin1String("dcc resume"))) {
        dcc.handleresumerequest(nick, body);
    } else {
        return false;
    }
    return true;
}

bool CtcpHandler::handleCtcpReply(const QString& nick, const QString& rawBody) {
    // Trimmed first, so the fixed offsets below skip the keyword and one space: "VERSION x" leaves
    // "x" at offset 8.
    const QString body = rawBody.trimmed();
    const QString lower = body.toLower();
    InquiryList& inquiries = m_connection.inquiries();
    ChatEventSink& events = m_connection.chatEvents();
    if (lower.startsWith(QLatin1String("version"))) {
        if (inquiries.answer(QStringLiteral("version"), nick, &Tinquiryitem::version, body.mid(8)))
            events.fireChatEvent(nullptr, QStringLiteral("Response to my VERSION"), {nick});
        // Counted as handled even with no pending inquiry, so an unasked reply is not shown as a
        // notice.
        return true;
    }
    if (lower.startsWith(QLatin1String("time"))) {
        if (inquiries.answer(QStringLiteral("time"), nick, &Tinquiryitem::time, body.mid(5)))
            events.fireChatEvent(nullptr, QStringLiteral("Response to my TIME"), {nick});
        return true;
    }
    if (lower.startsWith(QLatin1String("ping"))) {
        const QString rest = body.mid(5).trimmed();
        // A rest that starts with '-', or is ten characters or fewer and starts with '2', is taken
        // as handled without touching any inquiry.
        if (rest.startsWith(u'-') || (rest.size() <= 10 && rest.startsWith(u'2'))) return true;
        bool ok = false;
        const qint64 sent = rest.section(u' ', 0, 0).toLongLong(&ok);
        if (!ok) return true;
        // Lag is the local epoch seconds now minus the echoed stamp: sent 1000 and now 1003 stores
        // "3 secs.".
        const qint64 lag = m_connection.localEpochSeconds() - sent;
        if (inquiries.answer(QStringLiteral("ping"), nick, &Tinquiryitem::ping,
                             QString::number(lag) + QStringLiteral(" secs.")))
            events.fireChatEvent(nullptr, QStringLiteral("Response to my PING"), {nick});
        return true;
    }
    return false;
}

void CtcpHandler::handleSoundRequest(const QString& nick, const QString& text) {
    // Drops the leading character; the first word must then be the default nick in any ASCII case,
    // and the rest names the file.
    const QString request = text.mid(1);
    const QString requested = request.section(u' ', 0, 0);
    const QString path = soundPath(request.section(u' ', 1));
    SoundPlayer& sounds = m_connection.sounds();
    // A file is sent only when the name resolves to a regular file in the sound folder and sound
    // requests are accepted.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !sounds.acceptsSoundRequests() ||
        !asciiEqualsIgnoreCase(requested, m_connection.defaultNick()))
        return;
    m_connection.dcc().sendfile(nick, path);
}

QString CtcpHandler::formatDccChatLine(const QString& nick, const QString& line) {
    const bool framed = line.size() >= 2 && line.startsWith(Mark) && line.endsWith(Mark);
    if (!framed) return u'<' + nick + QStringLiteral("> ") + line;
    const QString body = line.mid(1, line.size() - 2);
    const QString lower = body.toLower();
    if (lower.section(u' ', 0, 0) == QLatin1String("sound")) {
        const QString fileName = body.mid(6);
        const QString path = soundPath(fileName);
        if (!path.isEmpty()) m_connection.sounds().playSound(true, path);
        m_connection.chatEvents().fireChatEvent(nullptr, QStringLiteral("Inbound SOUND"), {nick});
        // A framed sound line plays like a CTCP sound but fires its event with no chat, and the
        // text is returned for display instead of being written.
        return u'*' + nick + QStringLiteral(" Plays ") + fileName;
    }
    if (lower.startsWith(QLatin1String("action"))) return u'*' + nick + u' ' + body.mid(7);
    return u'<' + nick + QStringLiteral("> ") + body;
}

} // namespace zephlin
