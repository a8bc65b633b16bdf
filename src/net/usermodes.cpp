// MODE lines: the channel's flags, key, limit, bans and ranks.
#include "chats/pickeritem.h"
#include "core/wiretext.h"
#include "net/chataccess.h"
#include "net/ircmessage.h"
#include "net/serverconnection.h"
#include "net/userdispatcher.h"

namespace zephlin {

namespace {
// Event name fired for key, limit and most flag changes; ModeIs sits between the sender's nick and
// the flag's wording.
const QString ModeChanged = QStringLiteral("Channel Mode has Changed");
const QString ModeIs = QStringLiteral(" has changed the Channel Mode to: ");

// Flag modes: the field they set and the wording when set and when cleared.
struct FlagMode {
    // The letter, a pointer to the bool member of Tpickeritem that this mode sets, and the wording
    // for each sign.
    char letter;
    bool Tpickeritem::*field;
    const char* whenSet;
    const char* whenCleared;
};
// Clearing p and clearing s share the wording "Public", and applyFlagMode writes it only once
// neither remains. Letters with no row here are ignored.
const FlagMode FlagModes[] = {
    {'m', &Tpickeritem::moderated, "Moderated.", "UnModerated."},
    {'n', &Tpickeritem::nooutside, "No Outside Messages Allowed.", "Outside Messages Allowed."},
    {'t', &Tpickeritem::topiclock, "Topic Changes by Ops Only.",
     "Topic Changes can be made by anyone."},
    {'p', &Tpickeritem::privatemode, "Private.", "Public"},
    {'s', &Tpickeritem::secret, "Secret.", "Public"},
    {'i', &Tpickeritem::inviteonly, "Invite Only.", "Not Invite Only."},
};

// The words of the rank changes that speak: one row per letter and sign.
struct RankWording {
    char letter;
    char sign;
    const char* line;   // %1 is the member
    const char* mine;   // event when the member is the user
    const char* theirs; // event otherwise
};
// Only o and v have rows. Any other rank letter updates the member list and mystatus but writes
// nothing and fires no event.
const RankWording RankWordings[] = {
    {'o', '+', " has given %1 Ops.", "You are Promoted to Channel Operator",
     "A User is Promoted to Channel Operator"},
    {'o', '-', " has De-Opped %1.", "You are No longer Channel Operator",
     "A User is No longer Channel Operator"},
    {'v', '+', " has given %1 Voice.", "You are Promoted to Channel Voice",
     "A User is Promoted to Channel Voice"},
    {'v', '-', " has De-Voiced %1.", "You are No longer Channel Voice",
     "A User is No longer Channel Voice"},
};

// Linear search on letter and sign. Returns nullptr when no row matches, for example for +h.
const RankWording* rankWording(QChar letter, QChar sign) {
    for (const RankWording& wording : RankWordings)
        if (letter == QLatin1Char(wording.letter) && sign == QLatin1Char(wording.sign))
            return &wording;
    return nullptr;
}

// Maps a member class to the text kept in mystatus. Every class other than Operator and Voiced,
// including Other after a rank is removed, gives "slime".
QString statusFor(MemberClass cls) {
    switch (cls) {
    case MemberClass::Operator:
        return QStringLiteral("op");
    case MemberClass::Voiced:
        return QStringLiteral("voice");
    default:
        return QStringLiteral("slime");
    }
}
} // namespace

void UserMessageDispatcher::onMode(const UserLine& line) {
    // A MODE whose target is not an open channel is dropped whole, so user modes on the user's own
    // nick change nothing here.
    Tpickeritem* chat = m_connection.chats().findchannel(line.target);
    if (!chat)
        return;
    const IrcMessage& message = line.message;
    QStringList words;
    // Parameter 0 is the target, so the mode string and its arguments start at index 1. The
    // server's mode rules decide which letters consume an argument.
    for (int i = 1; i < message.paramCount(); ++i)
        words << message.paramText(i);
    const std::vector<ModeChange> modeList = parseModeList(words, m_connection.modeRules());
    for (const ModeChange& change : modeList)
        applyMode(chat, line, change);
}

void UserMessageDispatcher::applyMode(Tpickeritem* chat, const UserLine& line,
                                      const ModeChange& change) {
    // A 324 reply carries ModeQuerySender as its nick. For such lines the channel state is still
    // updated, but nothing is written, and ban lines fire no event either.
    const bool shown = line.nick != ModeQuerySender;
    const bool adding = change.sign == u'+';
    const QString by = QStringLiteral("*** ") + line.nick;
    const char letter = change.letter.toLatin1();
    // Any letter that the server's rules map to a member class is a rank change and never reaches
    // the switch below.
    if (m_connection.modeRules().classForMode(change.letter)) {
        applyRankMode(chat, line, change, shown);
        return;
    }
    switch (letter) {
    // Bans keep no channel state, so a ban reported by a 324 reply has no effect at all.
    case 'b':
        if (!shown)
            return;
        write(chat, by + (adding ? QStringLiteral(" has Banned ") : QStringLiteral(" has UnBanned ")) +
                        change.param);
        fire(chat, adding ? QStringLiteral("Someone being Banned") : QStringLiteral("Someone being UnBanned"),
             {chat->channel, line.nick, change.param});
        return;
    case 'k':
        // Removing the key clears both the flag and the stored key.
        chat->haskey = adding;
        chat->key = adding ? change.param : QString();
        if (shown)
            write(chat, by + (adding ? QStringLiteral(" has set Channel Password to ") + change.param + u'.'
                                     : QStringLiteral(" has removed Channel Password.")));
        fire(chat, ModeChanged, {chat->channel, line.nick});
        return;
    case 'l':
        chat->haslimit = adding;
        // On removal the limit falls back to 100. A non-numeric argument gives toInt's 0.
        chat->limit = adding ? change.param.toInt() : 100;
        if (shown)
            write(chat, by + (adding ? QStringLiteral(" has set Channel User Limit to ") + change.param + u'.'
                                     : QStringLiteral(" has removed Channel User Limit.")));
        fire(chat, ModeChanged, {chat->channel, line.nick});
        return;
    default:
        applyFlagMode(chat, line, change, shown);
    }
}

void UserMessageDispatcher::applyFlagMode(Tpickeritem* chat, const UserLine& line,
                                          const ModeChange& change, bool shown) {
    const bool adding = change.sign == u'+';
    for (const FlagMode& mode : FlagModes) {
        if (change.letter != QLatin1Char(mode.letter))
            continue;
        // The field is set before any other check, so the channel state follows the server even
        // when nothing is written.
        chat->*mode.field = adding;
        // Public again only when neither private nor secret remains.
        if (!adding && (mode.letter == 'p' || mode.letter == 's') &&
            (chat->privatemode || chat->secret))
            return;
        // +m fires ModeChanged even when not shown. When shown, it fires ModeChanged and then
        // "Channel now Moderated". Every other flag fires ModeChanged only when shown, and the
        // check at 224 keeps +m from firing it twice.
        if (adding && mode.letter == 'm')
            fire(chat, ModeChanged, {chat->channel, line.nick});
        if (!shown)
            return;
        write(chat, QStringLiteral("*** ") + line.nick + ModeIs +
                        QLatin1String(adding ? mode.whenSet : mode.whenCleared));
        if (!(adding && mode.letter == 'm'))
            fire(chat, ModeChanged, {chat->channel, line.nick});
        if (adding && mode.letter == 'm')
            fire(chat, QStringLiteral("Channel now Moderated"), {chat->channel, line.nick});
        return;
    }
}

void UserMessageDispatcher::applyRankMode(Tpickeritem* chat, const UserLine& line,
                                          const ModeChange& change, bool shown) {
    const bool adding = change.sign == u'+';
    // This relies on applyMode having seen classForMode return a value for this letter.
    const MemberClass rank = *m_connection.modeRules().classForMode(change.letter);
    const QString& member = change.param;
    // A rank change with no member argument does nothing.
    if (member.isEmpty())
        return;
    // Removing any rank leaves the member in Other, not in a lower rank. For example, a member
    // with both +o and +v who gets -o becomes Other.
    const MemberClass result = adding ? rank : MemberClass::Other;
    // Listeners hear of the member change only when a nick list exists and setclass reports a
    // change.
    if (chat->nicklist && chat->nicklist->setclass(member, result))
        m_connection.chats().chatChanged(chat, ChatChange::Members);
    const bool mine = isMe(member);
    if (mine)
        chat->mystatus = statusFor(result);
    // Only o and v speak; q, a and h change the rank quietly.
    const RankWording* wording = rankWording(change.letter, change.sign);
    if (!wording)
        return;
    if (shown)
        write(chat, QStringLiteral("*** ") + line.nick + QString::fromLatin1(wording->line).arg(member));
    const QString event = QLatin1String(mine ? wording->mine : wording->theirs);
    // A de-op of another user puts the remover first, giving (remover, member, channel). Every
    // other rank event uses (channel, remover, member).
    if (!mine && !adding && change.letter == u'o')
        fire(chat, event, {line.nick, member, chat->channel});
    else
        fire(chat, event, {chat->channel, line.nick, member});
}

} // namespace zephlin
