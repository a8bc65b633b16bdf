#pragma once

#include <deque>
#include <memory>
#include <QString>
#include <QStringList>
#include <span>

namespace zephlin {

class ChatAccess;
class ChatEventSink;
class ChatRegistry;
class DccActions;
class FrontEnd;
class MessageSender;
class ServerConnection;
class SoundPlayer;
class Tpickeritem;
struct Settings;

// Lines typed with a leading "/": the built-in commands, in a fixed order of
// comparison, and the user's aliases.
class SlashCommands {
public:
    // An alias that calls itself stops after this many expansions.
    static constexpr int MaxAliasExpansions = 50;
    // "/text" sends at most this many lines of a file.
    static constexpr int MaxTextLines = 200;

    SlashCommands(ServerConnection& connection, ChatRegistry& chats, ChatAccess& writer, FrontEnd& ui,
                  ChatEventSink& events, Settings& settings, DccActions& dcc, SoundPlayer& sounds,
                  MessageSender& sender);

    void runSlashCommand(Tpickeritem* chat, int kind, const QString& target, const QString& line);

    struct Call {
        Tpickeritem* chat;
        int kind;
        QString target;
        std::deque<QString> queue;
        int expansions = 0;
    };
    // A handler gets the text after its word and the one character after
    // that; false ends the call.
    using Handler = bool (SlashCommands::*)(Call&, const QString&);
    struct Command {
        const char* word;
        int kinds; // bit k set: allowed in chats of kind k
        Handler handler;
    };

private:
    // An alias body waiting for the answer to its prompt at open..close. The
    // chat is not held: it is looked up again by kind and target.
    struct PendingPrompt {
        Call call;
        bool hadChat = false;
        QString body;
        QStringList args;
        qsizetype open = 0;
        qsizetype close = 0;
    };

    static std::span<const Command> commands();
    void runQueue(Call& call, QString command);
    bool runOne(Call& call, const QString& command);
    bool aliasOrDefinition(Call& call, const QString& command);
    // Fills the body's prompts from `from` on, then queues its commands;
    // false when a prompt is open and the call waits for its answer.
    bool expandAlias(Call& call, QString body, const QStringList& args, qsizetype from);
    void promptAnswered(PendingPrompt pending, const QString& answer);
    void write(Call& call, const QString& text, int style = 0);
    void send(const QString& line);
    // Kinds 0 and 1 send a PRIVMSG to the target; DCC chats get the text and LF.
    void sendToChat(Call& call, const QString& text);
    QString own() const;

    bool help(Call&, const QString&);
    bool text(Call&, const QString&);
    bool raw(Call&, const QString&);
    bool dccSend(Call&, const QString&);
    bool dccChat(Call&, const QString&);
    bool run(Call&, const QString&);
    bool notice(Call&, const QString&);
    bool statusClear(Call&, const QString&);
    bool showTopic(Call&, const QString&);
    bool leave(Call&, const QString&);
    bool clear(Call&, const QString&);
    bool join(Call&, const QString&);
    bool nick(Call&, const QString&);
    bool whois(Call&, const QString&);
    bool version(Call&, const QString&);
    bool dns(Call&, const QString&);
    bool ping(Call&, const QString&);
    bool time(Call&, const QString&);
    bool action(Call&, const QString&);
    bool msg(Call&, const QString&);
    bool ctcp(Call&, const QString&);
    bool kick(Call&, const QString&);
    bool invite(Call&, const QString&);
    bool topic(Call&, const QString&);
    bool omsg(Call&, const QString&);
    bool mode(Call&, const QString&);
    bool sound(Call&, const QString&);
    bool names(Call&, const QString&);

    ServerConnection& m_connection;
    ChatRegistry& m_chats;
    ChatAccess& m_writer;
    FrontEnd& m_ui;
    ChatEventSink& m_events;
    Settings& m_settings;
    DccActions& m_dcc;
    SoundPlayer& m_sounds;
    MessageSender& m_sender;
    // Answers that come after this object is gone are dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace zephlin
