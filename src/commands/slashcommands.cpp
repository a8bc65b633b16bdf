/*
 * Runs lines starting with "/" for one chat. runSlashCommand wraps the chat, its kind and target
 * in a Call, and runQueue runs one command after another: runOne tries the built-in table in
 * order, and anything unmatched is treated as an alias use or an alias definition. An alias body
 * is split into further commands queued on the same Call, and a "[box ...]" in a body suspends the
 * Call until the front end returns the prompt's answer, after which promptAnswered finds the chat
 * again and carries on. A handler returning false ends the Call, and m_alive lets late answers be
 * dropped once this object is gone.
 */
#include "commands/slashcommands.h"

#include "chats/chatregistry.h"
#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "core/chatevents.h"
#include "net/chataccess.h"
#include "core/frontend.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zephlin {

namespace {
// The CTCP delimiter that wraps the ACTION, SOUND and /ctcp payloads.
const QChar Mark(0x01);

// Bit k stands for chat kind k: 7 allows kinds 0, 1 and 2, while 1 allows only channels.
enum KindMask { AnyKind = 7, ChannelOnly = 1 };

// Written line by line by /help as Latin-1 text.
const char* const HelpText[] = {
    "----- Command Reference -----",
    "  /showtopic  -  Shows the current Topic",
    "  /leave  -  Exits the current Chat",
    "  /clear  -  Exits the Chat window",
    "  /join #channelname  -  Joins the channel called #channelname",
    "  /nick  -  Changes your Nickname to nick",
    "  /whois nick  -  Does a Whois on nick",
    "  /version nick  -  Does a Version on nick",
    "  /ping nick  -  Does a Ping on nick",
    "  /time nick  -  Does a Time on nick",
    "  /action message  -  Does action with message in current Chat",
    "  /me message  -  Does action with message in current Chat",
    "  /msg dest message -  Sends a Private Message to dest",
    "  /ctcp dest message -  Sends a CTCP to dest with message",
    "  /kick nick message  -  Kicks nick with message",
    "  /invite nick #channelname -  Invites nick to channelname",
    "  /topic topictext  -  Sets the Topic to topictext in current Channel",
    "  /omsg message  -  Sends message to Ops in Channel.",
    "  /mode nickorchannel mode argument -  Sets mode in nickorchannel",
    "  /sound soundfile  -  Plays soundfile (.wav or .mid) in current Chat",
    "  /names #channelname  - List the users in #channelname",
    "  /statusclear  -  Clears the status list",
    "  /dns nickname  -  Gets the IP address for nickname",
    "  /notice nickorchannel message  -  Sends a Notice to nick or channel",
    "  /raw rawservercommand -  Sends rawservercommand to server in RFC 1459 form",
    "  /dcc send nickname filename -  Sends file like 'c:\\autoexec.bat' to nick",
    "  /dcc chat nickname  -  Requests DCC Chat with nickname",
    "  /run filename  -  Opens the filename.  filename must be full path like 'c:\\readme.txt' or "
    "'c:\\windows\\notepad.exe'",
    "  /text filename  -  Displays the text file in current chat.  filename must be full path "
    "like 'c:\\readme.txt'",
    "----- End -----",
};

// Destination before the first blank, message after it; with no blank the
// destination is empty and the whole text is the message.
std::pair<QString, QString> splitAtBlank(const QString& text) {
    // Example: "bob hi there" gives ("bob", "hi there"), and "bob" alone gives ("", "bob").
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return {QString(), text};
    return {text.left(blank), text.mid(blank + 1)};
}

// $1 to $5 replaced in one pass, so inserted text is never looked at again.
QString substituteArguments(const QString& body, const QStringList& args) {
    // Example: body "say $1 $2" with args "x" and "$1" gives "say x $1", because the inserted "$1"
    // is not rescanned. Missing args become empty, and "$6" or "$0" stay literal.
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == u'$' && i + 1 < body.size() && body[i + 1] >= u'1' && body[i + 1] <= u'5') {
            out += args.value(body[i + 1].digitValue() - 1);
            ++i;
        } else {
            out += body[i];
        }
    }
    return out;
}
} // namespace

SlashCommands::SlashCommands(ServerConnection& connection, ChatRegistry& chats,
                             ChatAccess& writer, FrontEnd& ui, ChatEventSink& events,
                             Settings& settings, DccActions& dcc, SoundPlayer& sounds,
                             MessageSender& sender)
    : m_connection(connection), m_chats(chats), m_writer(writer), m_ui(ui), m_events(events),
      m_settings(settings),
      m_dcc(dcc), m_sounds(sounds), m_sender(sender) {}

// Built-ins are tried before any alias, so a word that begins with a built-in word is run as that
// built-in: "/joinall x" runs join with "ll x". The comparison uses the lowercased line, so "/ME"
// matches "/me".
std::span<const SlashCommands::Command> SlashCommands::commands() {
// Compared in this order; the first word the command starts with and whose
// chat kinds fit wins.
    static const Command table[] = {
    {"/help", AnyKind, &SlashCommands::help},
    {"/text", AnyKind, &SlashCommands::text},
    {"/raw", AnyKind, &SlashCommands::raw},
    {"/dcc send", AnyKind, &SlashCommands::dccSend},
    {"/dcc chat", AnyKind, &SlashCommands::dccChat},
    {"/run", AnyKind, &SlashCommands::run},
    {"/notice", AnyKind, &SlashCommands::notice},
    {"/statusclear", AnyKind, &SlashCommands::statusClear},
    {"/showtopic", AnyKind, &SlashCommands::showTopic},
    {"/leave", AnyKind, &SlashCommands::leave},
    {"/clear", AnyKind, &SlashCommands::clear},
    {"/join", AnyKind, &SlashCommands::join},
    {"/nick", AnyKind, &SlashCommands::nick},
    {"/whois", AnyKind, &SlashCommands::whois},
    {"/version", AnyKind, &SlashCommands::version},
    {"/dns", AnyKind, &SlashCommands::dns},
    {"/ping", AnyKind, &SlashCommands::ping},
    {"/time", AnyKind, &SlashCommands::time},
    {"/action", AnyKind, &SlashCommands::action},
    {"/me", AnyKind, &SlashCommands::action},
    {"/msg", AnyKind, &SlashCommands::msg},
    {"/ctcp", AnyKind, &SlashCommands::ctcp},
    {"/kick", ChannelOnly, &SlashCommands::kick},
    {"/invite", AnyKind, &SlashCommands::invite},
    {"/topic", ChannelOnly, &SlashCommands::topic},
    {"/omsg", ChannelOnly, &SlashCommands::omsg},
    {"/mode", AnyKind, &SlashCommands::mode},
    {"/sound", AnyKind, &SlashCommands::sound},
    {"/names", AnyKind, &SlashCommands::names},
    };
    return table;
}


QString SlashCommands::own() const { return m_connection.defaultNick(); }

void SlashCommands::write(Call& call, const QString& text, int style) {
    m_writer.writeChatLine(call.chat, text, style);
}

void SlashCommands::send(const QString& line) { m_connection.sendLine(line); }

// DCC text goes out only while the chat is still open; otherwise the text becomes a PRIVMSG to the
// call's target.
void SlashCommands::sendToChat(Call& call, const QString& text) {
    if (call.kind == 2 && call.chat)
        m_dcc.sendToChat(*call.chat, text.toUtf8() + "\n");
    else
        send(QStringLiteral("PRIVMSG ") + call.target + QStringLiteral(" :") + text);
}

void SlashCommands::runSlashCommand(Tpickeritem* chat, int kind, const QString& target,
                                    const QString& line) {
    // Each typed line starts with an empty queue and an expansion count of 0.
    Call call{chat, kind, target, {}, 0};
    runQueue(call, line);
}

void SlashCommands::runQueue(Call& call, QString command) {
    // Alias expansions are pushed at the back of the queue, so commands run breadth first.
    // Example: "/x" expands to "/a" and "/b", and "/a" to "/c" and "/d"; the order of runs is /a,
    // /b, /c, /d.
    while (runOne(call, command) && !call.queue.empty()) {
        command = call.queue.front();
        call.queue.pop_front();
    }
}

bool SlashCommands::runOne(Call& call, const QString& command) {
    const QString lower = command.toLower();
    for (const Command& entry : commands()) {
        const QLatin1String word(entry.word);
        // A command whose kind bit is missing, such as "/kick" in a private chat, falls through
        // and is looked up as an alias.
        if (!lower.startsWith(word) || !(entry.kinds & (1 << call.kind)))
            continue;
        // Arguments are cut from the original line, not the lowercased one, so they keep their
        // case: "/join #a" passes "#a".
        return (this->*entry.handler)(call, command.mid(word.size() + 1));
    }
    return aliasOrDefinition(call, command);
}

bool SlashCommands::aliasOrDefinition(Call& call, const QString& command) {
    // A line holding " /" after its first character is a definition, e.g. "/greet /msg $1 hi", and
    // is stored whole. Definitions are only appended, and lookup takes the first match, so a later
    // definition of the same name is never reached.
    if (command.mid(1).contains(QLatin1String(" /"))) {
        m_settings.aliases.append(command);
        write(call, QStringLiteral("-- ALIAS ADDED: ") + command);
        return false;
    }
    // Every non-definition line reaching here counts, unknown commands included; the 51st within
    // one Call stops it and drops the rest of its queue.
    if (++call.expansions > MaxAliasExpansions) {
        m_connection.setStatus(QStringLiteral("Alias loop stopped after 50 expansions."));
        call.queue.clear();
        return false;
    }
    const QString name = command.section(u' ', 0, 0);
    const qsizetype blank = command.indexOf(u' ');
    const QString argText = blank < 0 ? QString() : command.mid(blank + 1);
    // Example: "/greet bob  x" gives argText "bob  x", which splits to "bob", "", "x", "", so $1
    // is "bob", $2 is empty and $3 is "x". The appended blank makes a line with no arguments give
    // empty values.
    const QStringList args = (argText + u' ').split(u' ').mid(0, 5);
    for (const QString& alias : std::as_const(m_settings.aliases)) {
        // The alias name compared includes its leading slash and ignores case.
        if (alias.section(u' ', 0, 0).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString body =
            alias.indexOf(u' ') < 0 ? QString() : alias.mid(alias.indexOf(u' ') + 1);
        return expandAlias(call, body, args, 0);
    }
    // An unknown command that is no alias ends the Call silently.
    return false;
}

bool SlashCommands::expandAlias(Call& call, QString body, const QStringList& args, qsizetype from) {
    // Prompts are searched only from `from`, so a "[box" typed into an answer is not prompted for
    // again.
    const qsizetype open = body.indexOf(QLatin1String("[box"), from);
    const qsizetype close = open < 0 ? -1 : body.indexOf(u']', open);
    if (close >= 0) {
        // The box opens after this handler returns; the rest of the call
        // waits for the answer without holding the chat.
        PendingPrompt pending{call, call.chat != nullptr, body, args, open, close};
        // The chat is dropped from the copy, and hadChat records that one must be looked up again.
        pending.call.chat = nullptr;
        call.queue.clear();
        // Example: "[box Name?]" at 0 with ']' at 10 shows " Name?", the text between "[box" and
        // ']' with its leading blank.
        m_ui.promptTextLater(body.mid(open + 4, close - open - 4),
                             [this, alive = std::weak_ptr<int>(m_alive),
                              pending = std::move(pending)](const QString& answer) mutable {
                                 // Once this object is destroyed, the weak pointer expires and the
                                 // answer is ignored.
                                 if (!alive.expired()) promptAnswered(std::move(pending), answer);
                             });
        return false;
    }
    // Substitution runs after every prompt has been filled, so a "$1" typed into an answer is
    // replaced too.
    body = substituteArguments(body, args);
    // Example: "/msg bob hi  /me waves" splits to "/msg bob hi" and "me waves", and the slash is
    // put back on every piece after the first. Each piece then has its escapes converted.
    const QStringList commands = body.split(QLatin1String("  /"));
    for (qsizetype i = 0; i < commands.size(); ++i)
        call.queue.push_back(convertescapes(i == 0 ? commands[i] : u'/' + commands[i]));
    return true;
}

void SlashCommands::promptAnswered(PendingPrompt pending, const QString& answer) {
    Call& call = pending.call;
    if (pending.hadChat) {
        // A call that never had a chat keeps a null chat and skips this lookup.
        call.chat = m_chats.findchat(call.kind, call.target);
        if (!call.chat) {
            // Closed (kicked, left, disconnected) while the box was open.
            m_connection.setStatus(QStringLiteral("Alias dropped: ") + call.target +
                                   QStringLiteral(" was closed."));
            // The whole remaining Call, queued commands included, is dropped.
            return;
        }
    }
    QString body = pending.body;
    // Example: body "/msg [box Who?] hi" with open 5 and close 14 and answer "bob" becomes "/msg
    // bob hi", and the next search starts at 8, just past the answer.
    body.replace(pending.open, pending.close - pending.open + 1, answer);
    // False here means another prompt opened, and the Call waits again.
    if (!expandAlias(call, body, pending.args, pending.open + answer.size()) || call.queue.empty())
        return;
    // The copy's earlier queued commands come before the alias's own, which were pushed behind
    // them.
    const QString next = call.queue.front();
    call.queue.pop_front();
    runQueue(call, next);
}

// --- built-in commands ----------------------------------------------------

bool SlashCommands::help(Call& call, const QString&) {
    for (const char* line : HelpText)
        write(call, QString::fromLatin1(line));
    // Clearing the queue and returning false stops anything after /help in an alias.
    call.queue.clear();
    return false;
}

bool SlashCommands::text(Call& call, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_ui.showMessage(MessageKind::Warning, file.errorString() + QStringLiteral(": ") + path);
        // An unreadable file shows a warning but lets the rest of the queue run.
        return true;
    }
    for (int count = 0; !file.atEnd(); ++count) {
        // The count is checked before each read, so the note appears only when a 201st line
        // exists.
        if (count == MaxTextLines) {
            write(call, QStringLiteral("-- Only the first %1 lines of %2 were sent.")
                            .arg(MaxTextLines)
                            .arg(path));
            break;
        }
        const QString line = decodeWireLine(file.readLine()).remove(u'\n').remove(u'\r');
        // Reading stops at the first empty line even before the limit.
        if (line.isEmpty())
            break;
        const QString converted = convertescapes(line);
        write(call, u'<' + own() + QStringLiteral("> ") + converted, 2);
        // Each line is echoed under the user's own nick and sent to the chat in file order.
        sendToChat(call, converted);
    }
    return true;
}

bool SlashCommands::raw(Call& call, const QString& line) {
    send(line);
    write(call, QStringLiteral("-- RAW SERVER COMMAND: ") + line);
    return true;
}

bool SlashCommands::dccSend(Call& call, const QString& args) {
    const auto [nick, path] = splitAtBlank(args);
    const QFileInfo file(path);
    // Example: "bob /tmp/a.txt" offers "a.txt" from "/tmp" to bob; with no blank the nick is empty
    // and the whole text is the path.
    m_dcc.offerFile(nick, file.fileName(), file.absolutePath());
    write(call, QStringLiteral("-- Sending ") + path + QStringLiteral(" to ") + nick);
    return true;
}

bool SlashCommands::dccChat(Call& call, const QString& nick) {
    m_dcc.offerChat(nick);
    write(call, QStringLiteral("-- Requesting DCC Chat with ") + nick + QStringLiteral("..."));
    return true;
}

bool SlashCommands::run(Call& call, const QString& path) {
    if (m_ui.openFile(path))
        write(call, QStringLiteral("-- Opening ") + path + QStringLiteral("..."));
    else
        write(call, QStringLiteral("-- Can't find ") + path);
    return true;
}

bool SlashCommands::notice(Call& call, const QString& args) {
    const auto [dest, message] = splitAtBlank(args);
    send(QStringLiteral("NOTICE ") + dest + QStringLiteral(" :") + message);
    write(call, QStringLiteral("-- Notice to ") + dest + QStringLiteral(": ") + message);
    return true;
}

bool SlashCommands::statusClear(Call&, const QString&) {
    m_ui.clearStatus();
    return true;
}

bool SlashCommands::showTopic(Call& call, const QString&) {
    // Only channels have a topic to show.
    if (call.chat && call.chat->chattype == 0)
        write(call, QStringLiteral("TOPIC: ") + call.chat->topic);
    return true;
}

bool SlashCommands::leave(Call& call, const QString&) {
    if (!call.chat)
        return true;
    if (call.kind == 0) {
        const QString channel = call.chat->channel;
        const MessageSettings& messages = m_settings.messages;
        // The leave message, when enabled, goes out before PART, while the user is still in the
        // channel.
        if (messages.leaveEnabled)
            send(QStringLiteral("PRIVMSG ") + channel + QStringLiteral(" :") +
                 convertescapes(messages.leave));
        send(QStringLiteral("PART :") + channel);
        // The event is fired with no chat because the channel is about to close.
        m_events.fireChatEvent(nullptr, QStringLiteral("you leaving channel"), {channel});
        m_connection.setStatus(QStringLiteral("Left ") + channel + u'.');
        // The chat is closed through the registry by kind: channel by name, private and DCC chat
        // by nick.
        m_chats.closechannel(channel);
    } else if (call.kind == 1) {
        m_chats.closeprivate(call.chat->nick);
    } else {
        m_chats.closedccchat(call.chat->nick);
    }
    // The chat is gone; nothing more may be written into it.
    call.chat = nullptr;
    return true;
}

bool SlashCommands::clear(Call& call, const QString&) {
    m_chats.clearChat(call.chat);
    return true;
}

bool SlashCommands::join(Call&, const QString& text) {
    m_sender.joinChannel(text.trimmed());
    return true;
}

bool SlashCommands::nick(Call&, const QString& text) {
    const QString nick = text.trimmed();
    if (!nick.isEmpty())
        m_connection.changeNickname(nick);
    return true;
}

bool SlashCommands::whois(Call& call, const QString& nick) {
    m_connection.inquiries().whois(nick.trimmed(), QStringLiteral("display"), call.chat);
    return true;
}

bool SlashCommands::version(Call& call, const QString& nick) {
    m_connection.inquiries().version(nick.trimmed(), QStringLiteral("display"), call.chat);
    return true;
}

bool SlashCommands::dns(Call& call, const QString& text) {
    InquiryList& inquiries = m_connection.inquiries();
    // Only one lookup may run at a time; a second one ends the whole Call silently.
    if (inquiries.lookupRunning()) {
        call.queue.clear();
        return false;
    }
    const QString nick = text.trimmed();
    inquiries.userhost(nick, QStringLiteral("display"), call.chat);
    write(call, QStringLiteral("- Finding IP Address for ") + nick + QStringLiteral("..."));
    return true;
}

bool SlashCommands::ping(Call& call, const QString& nick) {
    m_connection.inquiries().ping(nick.trimmed(), QStringLiteral("display"), call.chat);
    return true;
}

bool SlashCommands::time(Call& call, const QString& nick) {
    m_connection.inquiries().time(nick.trimmed(), QStringLiteral("display"), call.chat);
    return true;
}

bool SlashCommands::action(Call& call, const QString& text) {
    sendToChat(call, Mark + QStringLiteral("ACTION ") + text + Mark);
    // The action is echoed in style 2 as "* nick text".
    write(call, QStringLiteral("* ") + own() + u' ' + text, 2);
    return true;
}

bool SlashCommands::msg(Call& call, const QString& args) {
    const auto [dest, message] = splitAtBlank(args);
    send(QStringLiteral("PRIVMSG ") + dest + QStringLiteral(" :") + message);
    write(call, QStringLiteral("-- Message to ") + dest + QStringLiteral(": ") + message);
    return true;
}

bool SlashCommands::ctcp(Call& call, const QString& args) {
    const auto [dest, message] = splitAtBlank(args);
    send(QStringLiteral("PRIVMSG ") + dest + QStringLiteral(" :") + Mark + message + Mark);
    write(call, QStringLiteral("-- CTCP to ") + dest + QStringLiteral(": ") + message);
    return true;
}

bool SlashCommands::kick(Call& call, const QString& args) {
    const auto [nick, message] = splitAtBlank(args);
    // A bare nick is the victim, with no reason.
    const QString victim = nick.isEmpty() ? message : nick;
    const QString reason = nick.isEmpty() ? QString() : message;
    // Only allowed in channels, so the target is the channel name.
    send(QStringLiteral("KICK ") + call.target + u' ' + victim + QStringLiteral(" :") + reason);
    return true;
}

bool SlashCommands::invite(Call&, const QString& args) {
    const auto [nick, channel] = splitAtBlank(args);
    send(QStringLiteral("INVITE ") + nick + u' ' + channel);
    // Reported in the status line rather than in the chat.
    m_connection.setStatus(QStringLiteral("Invited ") + nick + QStringLiteral(" to ") + channel +
                           u'.');
    return true;
}

bool SlashCommands::topic(Call& call, const QString& text) {
    send(QStringLiteral("TOPIC ") + call.target + QStringLiteral(" :") + text);
    return true;
}

bool SlashCommands::omsg(Call& call, const QString& message) {
    Tpickeritem* chat = call.chat;
    // Nothing is sent without a nick list or while the user's status is "voice" or "slime".
    if (!chat || !chat->nicklist || chat->mystatus == QLatin1String("voice") ||
        chat->mystatus == QLatin1String("slime"))
        return true;
    write(call, QStringLiteral("-- Message to Ops Only: ") + message);
    for (qsizetype row = 0; row < chat->nicklist->count(); ++row) {
        const Member* member = chat->nicklist->memberAt(row);
        // One PRIVMSG goes to each operator other than the user, matched ignoring ASCII case.
        if (member->cls == MemberClass::Operator && !asciiEqualsIgnoreCase(member->nick, own()))
            send(QStringLiteral("PRIVMSG ") + member->nick + QStringLiteral(" :") + message);
    }
    return true;
}

bool SlashCommands::mode(Call& call, const QString& args) {
    const qsizetype first = args.indexOf(u' ');
    const QString target = first < 0 ? args : args.left(first);
    const QString rest = first < 0 ? QString() : args.mid(first + 1);
    // Example: "#c +o bob" gives "#c", "+o" and "bob"; "#c +i" has no blank in the rest, so the
    // mode is empty and the argument is "+i", and the line becomes "#c  +i".
    const auto [mode, argument] = splitAtBlank(rest);
    const QString line = target + u' ' + mode + u' ' + argument;
    send(QStringLiteral("MODE ") + line);
    write(call, QStringLiteral("-- MODE: ") + line);
    return true;
}

bool SlashCommands::sound(Call& call, const QString& file) {
    // The CTCP carries the name exactly as typed, while the local play below uses the trimmed
    // name.
    sendToChat(call, Mark + QStringLiteral("SOUND ") + file + Mark);
    const QString name = file.trimmed();
    // The file is played locally only when the name has no '/' and is not "..", and it is looked
    // for in the sound folder.
    if (!name.contains(u'/') && name != QLatin1String(".."))
        m_sounds.playSound(false, QDir(m_sounds.soundFolder()).filePath(name));
    write(call, QStringLiteral("* ") + own() + QStringLiteral(" Plays ") + file);
    return true;
}

bool SlashCommands::names(Call& call, const QString& text) {
    const QString channel = text.trimmed();
    // An open channel is only noted; no NAMES inquiry is sent.
    if (m_chats.findchannel(channel)) {
        write(call, QStringLiteral("*** You are already on ") + channel);
        return true;
    }
    m_connection.inquiries().names(channel, QStringLiteral("display"), call.chat);
    return true;
}

} // namespace zephlin
