/*
 * Runs the script objects against one chat event. fireChatEvent plays the event's sound, then,
 * when both actions and an object list are set, builds an Event from the first three arguments and
 * visits every object with one ScriptRun. Each ScriptRun overload checks the event name, the
 * channel and the nick or address lists of its object type. It then reacts through ScriptActions
 * by sending server lines and writing echo lines into the chat. Text is expanded by placeholders
 * and sent by sendAs, whose codes choose message, notice, action, channel text or a raw line.
 */
#include "scripts/scriptengine.h"

#include "chats/pickeritem.h"
#include "core/ircmask.h"
#include "core/textcodes.h"

#include <QFileInfo>

namespace zephlin {

namespace {

const QString JoinEvent = QStringLiteral("a user is joining channel");
const QString LeaveEvent = QStringLiteral("a user is leaving channel");
const QString KickEvent = QStringLiteral("a user is kicked from channel");
const QString DeopEvent = QStringLiteral("A User is No longer Channel Operator");
const QString MessageEvent = QStringLiteral("Inbound Message");
// Fills <word> for greetings and protect kick messages, which have no matched word.
const QString NoWord = QStringLiteral("zemptyslotx");
const QChar CtcpDelimiter = QChar(1);
constexpr int StyleEvent = 0;
constexpr int StyleOwn = 2;

// What one event gives every object.
struct Event {
    // May be null; then nothing is written to a chat and op-only objects do nothing, but other
    // lines are still sent.
    Tpickeritem* chat;
    // A reference, so an Event must not outlive the event name passed to fireChatEvent.
    const QString& name;
    // The first three event arguments, empty when absent. As the rules below read them: joins give
    // a1 nick, a2 channel, a3 user@host; messages give a1 nick, a2 channel, a3 text; kicks and
    // de-ops give a1 offender, a2 victim, a3 channel.
    QString a1, a2, a3;
};

// A stored channel of "all", in any case, matches every channel; otherwise the names are compared
// with ircEquals.
bool channelMatches(const QString& objectChannel, const QString& channel) {
    return objectChannel.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 ||
           ircEquals(objectChannel, channel);
}

// Only entries followed by a comma count: "bob,alice" lists bob alone, so a list must end with a
// comma to include its last nick.
bool onList(const QString& list, const QString& nick) {
    const QStringList entries = commaListEntries(list);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString& entry) { return ircEquals(entry, nick); });
}

// Each entry is a mask matched against nick!user@host, so an entry such as *!*@h matches bob!b@h;
// the trailing-comma rule of commaListEntries applies here too.
bool addressMatches(const QString& list, const QString& nick, const QString& address) {
    const QString whole = nick + u'!' + address;
    const QStringList entries = commaListEntries(list);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString& entry) { return ircMaskMatches(entry, whole); });
}

// False with no chat, so op-only objects do nothing for events raised without one.
bool ownStatusIsOp(const Tpickeritem* chat) {
    return chat && chat->mystatus == QLatin1String("op");
}

} // namespace

// The per-type rules; one visitor overload per object class.
class ScriptRun {
public:
    ScriptRun(ScriptActions& actions, const Event& event) : m_do(actions), m_event(event) {}

    // Greetings answer joins and farewells answer leaves; both share greet.
    void operator()(const tscriptgreetobject& o) { greet(JoinEvent, o); }
    void operator()(const tscriptfarewellobject& o) { greet(LeaveEvent, o); }
    // Auto-op and auto-voice differ only in the mode they set.
    void operator()(const tscriptautoopobject& o) { giveStatus(o.channel, o.addresslist, "+o"); }
    void operator()(const tscriptautovoiceobject& o) { giveStatus(o.channel, o.addresslist, "+v"); }
    void operator()(const tscriptautoprotectobject& o);
    void operator()(const tscriptautosendobject& o);
    void operator()(const tscriptautoontext& o);

private:
    template <typename Greeting> void greet(const QString& on, const Greeting& o);
    void giveStatus(const QString& channel, const QString& addresses, const char* mode);
    void protectResponse(const tscriptautoprotectobject& o, const QString& kickText);
    // Sends text by a send-as code; false for a code that sends nothing.
    bool sendAs(const QString& code, const QString& text, bool onText);
    QString placeholders(const QString& text, const QString& nick, const QString& channel,
                         const QString& word) const;
    // Echo lines need a chat; with none, sends still happen but nothing is shown.
    void write(const QString& text, int style) {
        if (m_event.chat) m_do.writeChatLine(*m_event.chat, text, style);
    }

    ScriptActions& m_do;
    const Event& m_event;
};

// Escapes are converted first, then the text is scanned once from left to right: at each position
// the first matching tag is replaced and skipped, so filled-in values are never scanned again.
// Tags are case-sensitive. Example: with nick "<channel>", "Hi <nick>" gives "Hi <channel>", not
// the channel's name.
QString ScriptRun::placeholders(const QString& text, const QString& nick, const QString& channel,
                                const QString& word) const {
    const QString converted = convertescapes(text);
    const std::pair<QLatin1String, QString> fills[] = {
        {QLatin1String("<nick>"), nick},
        {QLatin1String("<yournick>"), m_do.ownNick()},
        {QLatin1String("<channel>"), channel},
        {QLatin1String("<word>"), word},
    };
    QString out;
    out.reserve(converted.size());
    for (qsizetype i = 0; i < converted.size();) {
        bool filled = false;
        for (const auto& [tag, fill] : fills) {
            if (QStringView(converted).mid(i).startsWith(tag)) {
                out += fill;
                i += tag.size();
                filled = true;
                break;
            }
        }
        if (!filled) out += converted[i++];
    }
    return out;
}

// Codes 0 to 2 go to the event's nick (a1) and are echoed only for on-text objects; codes 3 and 4
// go to the channel (a2) and are always echoed as own text. Code 5 sends the text itself as a raw
// line, and only for on-text objects. Any other code, including "x" for a missing key, sends
// nothing.
bool ScriptRun::sendAs(const QString& code, const QString& text, bool onText) {
    const QString& nick = m_event.a1;
    const QString& channel = m_event.a2;
    // A CTCP ACTION is the text wrapped in two char-1 delimiters; the echo lines show the plain
    // text.
    const QString action = CtcpDelimiter + QStringLiteral("ACTION ") + text + CtcpDelimiter;
    const QString own = m_do.ownNick();
    struct Row {
        const char* code;
        QString line;
        QString echo; // empty: none
        bool echoAlways;
        int style;
    };
    const Row rows[] = {
        {"0", "PRIVMSG " + nick + " :" + text, "-- Message to " + nick + ": " + text, false,
         StyleEvent},
        {"1", "NOTICE " + nick + " :" + text, "-- Notice to " + nick + ": " + text, false,
         StyleEvent},
        {"2", "PRIVMSG " + nick + " :" + action, "-- Action to " + nick + ": " + text, false,
         StyleEvent},
        {"3", "PRIVMSG " + channel + " :" + text, "<" + own + "> " + text, true, StyleOwn},
        {"4", "PRIVMSG " + channel + " :" + action, "* " + own + " " + text, true, StyleOwn},
    };
    for (const Row& row : rows) {
        // Codes are compared as whole strings, so "03" or " 3" match no row.
        if (code != QLatin1String(row.code)) continue;
        m_do.sendLine(row.line);
        if (row.echoAlways || onText) write(row.echo, row.style);
        return true;
    }
    if (onText && code == QLatin1String("5")) {
        m_do.sendLine(text);
        write(QStringLiteral("-- Raw Command ") + text, StyleEvent);
        return true;
    }
    return false;
}

// Runs only for its own event on a matching channel (a2). sendto "0" greets everyone and "1" only
// nicks on sendnicklist; any other value, such as "x", greets no one. Private sends aren't echoed,
// since onText is false.
template <typename Greeting> void ScriptRun::greet(const QString& on, const Greeting& o) {
    if (m_event.name != on || !channelMatches(o.channel, m_event.a2)) return;
    const bool toAll = o.sendto == QLatin1String("0");
    const bool toListed = o.sendto == QLatin1String("1") && onList(o.sendnicklist, m_event.a1);
    if (!toAll && !toListed) return;
    sendAs(o.sendas, placeholders(o.message, m_event.a1, m_event.a2, NoWord), false);
}

// Acts only on joins where own status is op, the channel matches and nick!address (a1, a3) matches
// a listed mask; bob joining #c with mode "+o" sends "MODE #c +o bob".
void ScriptRun::giveStatus(const QString& channel, const QString& addresses, const char* mode) {
    if (m_event.name != JoinEvent || !ownStatusIsOp(m_event.chat) ||
        !channelMatches(channel, m_event.a2) || !addressMatches(addresses, m_event.a1, m_event.a3))
        return;
    m_do.sendLine(QStringLiteral("MODE ") + m_event.a2 + u' ' + QLatin1String(mode) + u' ' +
                  m_event.a1);
}

// Kicks and de-ops carry the channel in a3, unlike joins and messages; the victim (a2) must be on
// nicklist and own status must be op.
void ScriptRun::operator()(const tscriptautoprotectobject& o) {
    const bool kicked = m_event.name == KickEvent;
    if ((!kicked && m_event.name != DeopEvent) || !ownStatusIsOp(m_event.chat) ||
        !channelMatches(o.channel, m_event.a3) || !onList(o.nicklist, m_event.a2))
        return;
    const QString& offender = m_event.a1;
    const QString& victim = m_event.a2;
    // The kick message takes the victim as <nick>; an empty kickmsg leaves kickText empty, which
    // selects the shorter kick line in protectResponse.
    const QString kickText =
        o.kickmsg.isEmpty() ? QString() : placeholders(o.kickmsg, victim, m_event.a3, NoWord);
    write(QStringLiteral("PROTECTION ALERT- ") + offender +
              (kicked ? QStringLiteral(" has Kicked ") : QStringLiteral(" has De-Opped ")) +
              victim + QStringLiteral(".  Responding..."),
          StyleEvent);
    // A de-op is undone first by re-opping the victim, then the chosen response follows; a kick
    // gets only the response.
    if (!kicked) {
        m_do.sendLine(QStringLiteral("MODE ") + m_event.a3 + QStringLiteral(" +o ") + victim);
        write(QStringLiteral("PROTECTION - Re-Opping ") + victim + QStringLiteral("..."),
              StyleEvent);
    }
    protectResponse(o, kickText);
}

// response "0" kicks, "1" de-ops, and "2" kicks and also starts a whois whose reply bans the
// offender; any other value leaves only the alert and any re-op already sent.
void ScriptRun::protectResponse(const tscriptautoprotectobject& o, const QString& kickText) {
    const QString& offender = m_event.a1;
    const QString& channel = m_event.a3;
    const auto kick = [&] {
        m_do.sendLine(kickText.isEmpty()
                          ? QStringLiteral("Kick ") + channel + QStringLiteral(" :") + offender
                          : QStringLiteral("KICK ") + channel + u' ' + offender +
                                QStringLiteral(" :") + kickText);
    };
    if (o.response == QLatin1String("0")) {
        kick();
        write(QStringLiteral("PROTECTION - Kicking ") + offender + QStringLiteral("..."),
              StyleEvent);
    } else if (o.response == QLatin1String("1")) {
        m_do.sendLine(QStringLiteral("MODE ") + channel + QStringLiteral(" -o ") + offender);
        write(QStringLiteral("PROTECTION - De-Opping ") + offender + QStringLiteral("..."),
              StyleEvent);
    } else if (o.response == QLatin1String("2")) {
        kick();
        // The whois needs a chat; without one only the kick is sent.
        if (m_event.chat) m_do.startKickbanWhois(offender, *m_event.chat);
        write(QStringLiteral("PROTECTION - KickBanning ") + offender + QStringLiteral("..."),
              StyleEvent);
    }
}

// The whole message text must equal the keyword, ignoring case; a keyword inside longer text does
// not trigger.
void ScriptRun::operator()(const tscriptautosendobject& o) {
    // An empty keyword would match every private message, whose text is empty.
    if (m_event.name != MessageEvent || o.keyword.isEmpty() || o.file.isEmpty() ||
        !channelMatches(o.channel, m_event.a2) ||
        m_event.a3.compare(o.keyword, Qt::CaseInsensitive) != 0)
        return;
    // useroption "1" limits the offer to nicks on nicklist; any other value offers to everyone.
    if (o.useroption == QLatin1String("1") && !onList(o.nicklist, m_event.a1)) return;
    // The path is split into file name and absolute folder; a relative path resolves against the
    // current directory.
    const QFileInfo file(o.file);
    m_do.offerFile(m_event.a1, file.fileName(), file.absolutePath());
}

// Words are tried in list order as case-sensitive substrings of the text: with words "lo" and
// "hello", "hello" triggers on "lo". Only the first hit sends, so one message gets one answer per
// object. Empty words are skipped because every text contains them.
void ScriptRun::operator()(const tscriptautoontext& o) {
    if (m_event.name != MessageEvent || !channelMatches(o.channel, m_event.a2)) return;
    for (const QString& word : o.words) {
        if (word.isEmpty() || !m_event.a3.contains(word, Qt::CaseSensitive)) continue;
        sendAs(o.messageoption, placeholders(o.message, m_event.a1, m_event.a2, word), true);
        return;
    }
}

// The sound plays even when no actions or objects are set. Every object sees the same Event in
// list order, and one object's sends don't stop later ones.
void ScriptEngine::fireChatEvent(Tpickeritem* chat, const QString& event, const QStringList& args) {
    if (m_sounds) m_sounds->playEventSound(event, chat);
    if (!m_actions || !m_objects) return;
    const Event current{chat, event, args.value(0), args.value(1), args.value(2)};
    // The run sends and writes only: the list can't change under it.
    ScriptRun run(*m_actions, current);
    for (const ScriptObjectItem& item : *m_objects)
        std::visit(run, item.object);
}

} // namespace zephlin
