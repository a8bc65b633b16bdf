/*
 * Handles a click on any chat-menu item. controlmenueitemselected finds the row with that caption
 * in a static table and checks that the row is shown for the chat's tag. For some items it keeps
 * only the first selected user, then calls the row's handler through a member pointer. Captions
 * that are not in the table go to the menu-mod runner, and only for channel chats. Handlers send
 * raw server lines, write local notices, start inquiries whose replies carry a display mode, or
 * ask the host for a dialog. Dialog answers arrive later, so those callbacks hold a weak_ptr to
 * m_alive and look the chat up again by kind and target instead of keeping the Click.
 */
#include "commands/chatmenuactions.h"

#include "chats/chatregistry.h"
#include "chats/pickeritem.h"
#include "chats/userlist.h"
#include "commands/dccactions.h"
#include "commands/menumod.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "core/textcodes.h"
#include "net/chataccess.h"
#include "net/inquiries.h"
#include "net/laterparts.h"
#include "net/serverconnection.h"

#include <QFileInfo>

namespace zephlin {

namespace {

// Each bit is 1 << tag for the context tag: tag 1 channel, 2 private, 3 DCC. Bit 0 is never used.
constexpr int C = 1 << 1; // channel chat
constexpr int P = 1 << 2; // private chat
constexpr int D = 1 << 3; // DCC chat
constexpr int All = C | P | D;
// U+0001 wraps the SOUND request inside the PRIVMSG text, the usual CTCP framing.
const QChar Ctcp(0x01);

// Items that act on users: only the first selected one, or each.
bool firstOnly(const QString& caption) {
    // These handlers act on one user. With several users selected, the dispatcher trims the list
    // to the first before calling them.
    static const QStringList first = {"Lookup IP",  "Send Theme...", "Give Ops", "Remove Ops",
                                      "Give Voice", "Remove Voice",  "Kick"};
    return first.contains(caption);
}

// caption is matched against the clicked item, letter is the mode flag sent in MODE, and name goes
// into the local notice.
struct ModeText {
    const char* caption;
    char letter;
    const char* name;
};
constexpr ModeText ChannelModes[] = {
    {"Secret", 's', "Secret"},
    {"Private", 'p', "Private"},
    {"Moderated", 'm', "Moderated"},
    {"Invitation Only", 'i', "Invitation Only"},
    {"Topic by Ops Only", 't', "Topic by Ops Only"},
    {"No Outside Messages", 'n', "No Outside Messages"},
};

} // namespace

std::span<const ChatMenuActions::Item> ChatMenuActions::items() {
    using A = ChatMenuActions;
    // The lookup stops at the first row whose caption matches. "Tile" and "Untile" share a handler
    // because the host toggles tiling either way.
    static const Item table[] = {
        {"Leave", All, &A::leave},
        {"Lookup IP", All, &A::lookupIp},
        {"Untile", All, &A::untile},
        {"Tile", All, &A::untile},
        {"Play Sound to User", All, &A::playToUser},
        {"Play Sound to Channel", C, &A::playToChannel},
        {"Sample a Sound", All, &A::sampleSound},
        {"Enable for this Chat", All, &A::enableSounds},
        {"Clear", All, &A::clear},
        {"Log to File", All, &A::logToFile},
        {"Send Theme...", All, &A::sendTheme},
        {"Send File...", All, &A::sendFile},
        {"DCC Chat", C | P, &A::dccChat},
        {"Private Chat", C | D, &A::privateChat},
        {"Show Topic", C, &A::showTopic},
        {"Show Theme Info", All, &A::showThemeInfo},
        {"Joins", C, &A::hideFlag},
        {"Parts", C, &A::hideFlag},
        {"Quits", C, &A::hideFlag},
        {"Who Is", All, &A::inquire},
        {"Version", All, &A::inquire},
        {"Ping", All, &A::inquire},
        {"Time", All, &A::inquire},
        {"All", All, &A::inquire},
        {"Give Ops", C, &A::userMode},
        {"Remove Ops", C, &A::userMode},
        {"Give Voice", C, &A::userMode},
        {"Remove Voice", C, &A::userMode},
        {"Kick", C, &A::kick},
        {"Show Ban List", C, &A::showBanList},
        {"Refresh User List", C, &A::refreshUsers},
        {"5 minutes", All, &A::ignore},
        {"10 minutes", All, &A::ignore},
        {"30 minutes", All, &A::ignore},
        {"60 minutes", All, &A::ignore},
        {"Permanent", All, &A::ignore},
        {"Kick-Ban", C, &A::prepBan},
        {"Ban", C, &A::prepBan},
        {"Secret", C, &A::channelMode},
        {"Private", C, &A::channelMode},
        {"Moderated", C, &A::channelMode},
        {"Invitation Only", C, &A::channelMode},
        {"Topic by Ops Only", C, &A::channelMode},
        {"No Outside Messages", C, &A::channelMode},
        {"Password...", C, &A::password},
        {"User Limit...", C, &A::userLimit},
        {"Topic...", C, &A::topic},
    };
    return table;
}

void ChatMenuActions::controlmenueitemselected(Tpickeritem& chat, const ChatMenuContext& context,
                                               const QString& caption) {
    // A tag outside 1 to 3 is ignored entirely. kind 0 is a channel, 1 private, 2 DCC.
    if (context.tag < 1 || context.tag > 3) return;
    const int kind = context.tag - 1;
    // Channel chats act on the selected users. Private and DCC chats act only on their partner.
    const QString target = kind == 0 ? chat.channel : chat.nick;
    Click click{chat,           kind,
                target,         kind == 0 ? context.selected : QStringList{chat.nick},
                context.ticked, caption};
    for (const Item& item : items()) {
        if (caption != QLatin1String(item.caption)) continue;
        // A known item that is not shown for this tag ends the click without falling back to menu
        // mods. Example: "Kick" (C = 2) from a private chat (tag 2, bit 4) is dropped.
        if (!(item.tags & (1 << context.tag))) return;
        if (firstOnly(caption) && click.users.size() > 1) click.users = click.users.mid(0, 1);
        (this->*item.handler)(click);
        return;
    }
    // Unknown captions reach menu mods only from channel chats.
    if (kind == 0) menuMod(click);
}

void ChatMenuActions::write(Click& click, const QString& text) {
    m_parts.writer->writeChatLine(&click.chat, text, 0);
}

void ChatMenuActions::send(const QString& line) {
    m_parts.connection->sendLine(line);
}

Tpickeritem* ChatMenuActions::stillOpen(int kind, const QString& target) const {
    // Looks the chat up again by kind and target, so a dialog answer never touches a chat that was
    // closed meanwhile.
    return m_parts.chats->findchat(kind, target);
}

void ChatMenuActions::leave(Click& click) {
    // The chat is gone afterwards.
    m_parts.commands->runSlashCommand(&click.chat, click.kind, click.target,
                                      QStringLiteral("/leave"));
}

void ChatMenuActions::lookupIp(Click& click) {
    // Only one IP lookup runs at a time; a click during a running lookup is silently ignored.
    if (click.users.isEmpty() || m_parts.connection->inquiries().lookupRunning()) return;
    const QString& nick = click.users.first();
    write(click, QStringLiteral("- Finding IP Address for ") + nick + QStringLiteral("..."));
    m_parts.connection->inquiries().userhost(nick, QStringLiteral("display"), &click.chat);
}

void ChatMenuActions::untile(Click& click) {
    m_parts.host->toggleTiling(click.chat);
}

void ChatMenuActions::playToUser(Click& click) {
    if (click.users.isEmpty()) return;
    // Copied out because the callback runs after this handler returns and cannot rely on the
    // Click.
    const QStringList users = click.users;
    const int kind = click.kind;
    const QString target = click.target;
    m_parts.host->chooseSound(
        QStringLiteral("Play a Sound to User"),
        [this, alive = std::weak_ptr<int>(m_alive), users, kind, target](const QString& path) {
            // If this object has been destroyed, m_alive is gone and the choice is dropped.
            if (alive.expired()) return;
            // Only the file name is sent. Example: "sounds/ding.wav" gives "PRIVMSG bob :\x01SOUND
            // ding.wav\x01".
            const QString file = QFileInfo(path).fileName();
            // The sound also plays locally.
            m_parts.sounds->playSound(false, path);
            // Looked up once. If the chat has closed, the sound is still sent and only the local
            // echo is skipped.
            Tpickeritem* chat = stillOpen(kind, target);
            for (const QString& nick : users) {
                send(QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :") + Ctcp +
                     QStringLiteral("SOUND ") + file + Ctcp);
                if (chat)
                    m_parts.writer->writeChatLine(
                        chat,
                        QStringLiteral("* ") + m_parts.connection->defaultNick() +
                            QStringLiteral(" Plays ") + file + QStringLiteral(" to ") + nick,
                        0);
            }
        });
}

void ChatMenuActions::playToChannel(Click& click) {
    const QString channel = click.target;
    m_parts.host->chooseSound(
        QStringLiteral("Play a Sound to ") + channel,
        [this, alive = std::weak_ptr<int>(m_alive), channel](const QString& path) {
            if (alive.expired()) return;
            const QString file = QFileInfo(path).fileName();
            m_parts.sounds->playSound(false, path);
            send(QStringLiteral("PRIVMSG ") + channel + QStringLiteral(" :") + Ctcp +
                 QStringLiteral("SOUND ") + file + Ctcp);
            // kind 0, since this item is shown only for channel chats.
            if (Tpickeritem* chat = stillOpen(0, channel))
                m_parts.writer->writeChatLine(chat,
                                              QStringLiteral("* ") +
                                                  m_parts.connection->defaultNick() +
                                                  QStringLiteral(" Plays ") + file,
                                              0);
        });
}

void ChatMenuActions::sampleSound(Click&) {
    m_parts.host->chooseSound(QStringLiteral("Sample a Sound"),
                              [this, alive = std::weak_ptr<int>(m_alive)](const QString& path) {
                                  if (!alive.expired()) m_parts.sounds->playSound(false, path);
                              });
}

void ChatMenuActions::enableSounds(Click& click) {
    // Toggles sounds for this chat only.
    click.chat.sounds = !click.chat.sounds;
}

void ChatMenuActions::clear(Click& click) {
    m_parts.chats->clearChat(&click.chat);
}

void ChatMenuActions::logToFile(Click& click) {
    // Each click toggles logging on or off.
    if (click.chat.logging())
        m_parts.chats->stoplog(&click.chat);
    else
        m_parts.chats->startlog(&click.chat);
}

void ChatMenuActions::sendTheme(Click& click) {
    if (!click.users.isEmpty()) m_parts.host->sendTheme(click.chat, click.users.first());
}

void ChatMenuActions::sendFile(Click& click) {
    for (const QString& nick : click.users)
        m_parts.host->chooseFileToSend(nick);
}

void ChatMenuActions::dccChat(Click& click) {
    for (const QString& nick : click.users)
        m_parts.dcc->offerChat(nick);
}

void ChatMenuActions::privateChat(Click& click) {
    for (const QString& nick : click.users)
        m_parts.sender->startPrivateChat(nick);
}

void ChatMenuActions::showTopic(Click& click) {
    write(click, QStringLiteral("TOPIC: ") + click.chat.topic);
}

void ChatMenuActions::showThemeInfo(Click& click) {
    m_parts.host->showThemeInfo(click.chat);
}

void ChatMenuActions::hideFlag(Click& click) {
    // Any caption other than "Joins" or "Parts" selects hidequits.
    bool& flag = click.caption == QLatin1String("Joins")   ? click.chat.hidejoins
                 : click.caption == QLatin1String("Parts") ? click.chat.hideparts
                                                           : click.chat.hidequits;
    // The item is ticked while the messages show.
    flag = click.ticked;
}

void ChatMenuActions::inquire(Click& click) {
    InquiryList& inquiries = m_parts.connection->inquiries();
    const QString display = QStringLiteral("display");
    const QString& c = click.caption;
    // "All" sends the four inquiries for each user, in the order whois, time, ping, version.
    const bool all = c == QLatin1String("All");
    for (const QString& nick : click.users) {
        if (all || c == QLatin1String("Who Is")) inquiries.whois(nick, display, &click.chat);
        if (all || c == QLatin1String("Time")) inquiries.time(nick, display, &click.chat);
        if (all || c == QLatin1String("Ping")) inquiries.ping(nick, display, &click.chat);
        if (all || c == QLatin1String("Version")) inquiries.version(nick, display, &click.chat);
    }
}

void ChatMenuActions::userMode(Click& click) {
    if (click.users.isEmpty()) return;
    const QString& c = click.caption;
    // Example: "Give Ops" gives " +o ", "Remove Voice" gives " -v ", so the line reads "MODE #chan
    // +o bob".
    const QString mode = QLatin1String(c.startsWith(QLatin1String("Give")) ? " +" : " -") +
                         QLatin1String(c.endsWith(QLatin1String("Ops")) ? "o " : "v ");
    send(QStringLiteral("MODE ") + click.target + mode + click.users.first());
}

void ChatMenuActions::kick(Click& click) {
    // Sends nothing when no user is selected.
    if (!click.users.isEmpty())
        send(QStringLiteral("Kick ") + click.target + QStringLiteral(" :") + click.users.first());
}

void ChatMenuActions::showBanList(Click& click) {
    write(click, QStringLiteral("*** Getting Ban List..."));
    m_parts.connection->inquiries().banlist(click.target, &click.chat);
}

void ChatMenuActions::refreshUsers(Click& click) {
    // Empties the list and tells the registry, then asks the server for NAMES. The list stays
    // empty until the reply comes.
    if (click.chat.nicklist) click.chat.nicklist->clear();
    m_parts.chats->membersChanged(&click.chat);
    send(QStringLiteral("NAMES ") + click.target);
}

void ChatMenuActions::ignore(Click& click) {
    static const std::pair<const char*, const char*> modes[] = {{"5 minutes", "ignore5"},
                                                                {"10 minutes", "ignore10"},
                                                                {"30 minutes", "ignore30"},
                                                                {"60 minutes", "ignore60"},
                                                                {"Permanent", "ignorep"}};
    QString display;
    // The mode name becomes the whois display tag, so the reply handling knows which ignore length
    // was chosen. A caption with no match leaves it empty.
    for (const auto& [caption, mode] : modes)
        if (click.caption == QLatin1String(caption)) display = QLatin1String(mode);
    for (const QString& nick : click.users) {
        write(click, QStringLiteral("*** Prepping ") + nick + QStringLiteral(" for Ignore..."));
        m_parts.connection->inquiries().whois(nick, display, &click.chat);
    }
}

void ChatMenuActions::prepBan(Click& click) {
    const bool kick = click.caption == QLatin1String("Kick-Ban");
    for (const QString& nick : click.users) {
        write(click, QStringLiteral("*** Prepping ") + nick +
                         QLatin1String(kick ? " for KickBan..." : " for Ban..."));
        // The whois is tagged "kickban" or "ban"; the ban itself waits on the reply.
        m_parts.connection->inquiries().whois(nick, QLatin1String(kick ? "kickban" : "ban"),
                                              &click.chat);
    }
}

void ChatMenuActions::channelMode(Click& click) {
    for (const ModeText& mode : ChannelModes) {
        if (click.caption != QLatin1String(mode.caption)) continue;
        const QString name = QLatin1String(mode.name);
        // A ticked item means the mode is set, so the click removes it. Example: ticked
        // "Moderated" sends "MODE #c -m" and writes "*** Trying to remove Moderated Mode...".
        send(QStringLiteral("MODE ") + click.target + QLatin1String(click.ticked ? " -" : " +") +
             QChar::fromLatin1(mode.letter));
        write(click,
              click.ticked
                  ? QStringLiteral("*** Trying to remove ") + name + QStringLiteral(" Mode...")
                  : QStringLiteral("*** Trying to make Channel ") + name + QStringLiteral("..."));
        return;
    }
}

void ChatMenuActions::password(Click& click) {
    const QString channel = click.target;
    m_parts.host->askPassword(channel, [this, alive = std::weak_ptr<int>(m_alive),
                                        channel](PasswordChoice choice, const QString& key) {
        // Dropped if this object is gone or the channel chat has closed since the dialog opened.
        Tpickeritem* chat = alive.expired() ? nullptr : stillOpen(0, channel);
        if (!chat) return;
        // Okay with an empty key does nothing, and so does Cancel.
        if (choice == PasswordChoice::Okay && !key.isEmpty()) {
            send(QStringLiteral("MODE ") + channel + QStringLiteral(" +k ") + key);
            m_parts.writer->writeChatLine(
                chat, QStringLiteral("*** Trying to set Channel Password to ") + key + "...", 0);
        } else if (choice == PasswordChoice::NoPassword) {
            // Removal sends the key the chat currently stores.
            send(QStringLiteral("MODE ") + channel + QStringLiteral(" -k ") + chat->key);
            m_parts.writer->writeChatLine(
                chat, QStringLiteral("*** Trying to Remove Channel Password..."), 0);
        }
    });
}

void ChatMenuActions::userLimit(Click& click) {
    const QString channel = click.target;
    // The dialog starts at the current limit only when one is set, otherwise at 0.
    const int start = click.chat.haslimit ? click.chat.limit : 0;
    m_parts.host->askUserLimit(
        channel, start,
        [this, alive = std::weak_ptr<int>(m_alive), channel](LimitChoice choice, int limit) {
            Tpickeritem* chat = alive.expired() ? nullptr : stillOpen(0, channel);
            if (!chat) return;
            if (choice == LimitChoice::Okay) {
                send(QStringLiteral("MODE ") + channel + QStringLiteral(" +l ") +
                     QString::number(limit));
                m_parts.writer->writeChatLine(
                    chat, QStringLiteral("*** Trying to set User Limit to %1...").arg(limit), 0);
            } else if (choice == LimitChoice::NoLimit) {
                send(QStringLiteral("MODE ") + channel + QStringLiteral(" -l"));
                m_parts.writer->writeChatLine(chat,
                                              QStringLiteral("***Trying to Remove User Limit."), 0);
            }
        });
}

void ChatMenuActions::topic(Click& click) {
    const QString channel = click.target;
    m_parts.host->askTopic(
        channel, [this, alive = std::weak_ptr<int>(m_alive), channel](const QString& typed) {
            Tpickeritem* chat = alive.expired() ? nullptr : stillOpen(0, channel);
            // An empty answer is a cancel. Escapes are converted before both the send and the
            // echo.
            if (!chat || typed.isEmpty()) return;
            const QString topic = convertescapes(typed);
            send(QStringLiteral("TOPIC ") + channel + QStringLiteral(" :") + topic);
            m_parts.writer->writeChatLine(
                chat, QStringLiteral("*** Trying to set Topic to: ") + topic + "...", 0);
        });
}

void ChatMenuActions::menuMod(Click& click) {
    // Without a runner or a compiled menu, unknown captions do nothing.
    if (!m_parts.mods || !m_parts.menu) return;
    // Uses the first selected user, or an empty nick when no user is selected.
    const QString nick = click.users.isEmpty() ? QString() : click.users.first();
    m_parts.mods->runMenuCommand(
        *m_parts.menu, click.caption,
        {click.kind, click.target, nick, m_parts.connection->defaultNick()});
}

} // namespace zephlin
