#pragma once

#include "chats/chatregistry.h"

namespace zephlin {

class ChatAccess;
class ChatEventSink;
class DccActions;
class FrontEnd;
class ServerConnection;
class SlashCommands;
struct Settings;

// Enter in a chat's entry line, and the small actions several places share:
// joining, starting a private chat, going away, the invisible mode.
class MessageSender : public TypedLineHandler {
public:
    // Lines reach the chats through writer, as the dispatchers' lines do.
    MessageSender(ServerConnection& connection, ChatRegistry& chats, ChatAccess& writer,
                  ChatEventSink& events, Settings& settings, DccActions& dcc);
    void setSlashCommands(SlashCommands* commands) { m_commands = commands; }

    // A paste of more lines than this asks before it is sent.
    static constexpr int MaxUnaskedLines = 5;

    void handleTypedLine(Tpickeritem& chat, const QString& line) override;
    // Escape in an entry: the user's lines still waiting in the send queue
    // are not sent, and the chat says how many.
    void cancelWaitingLines(Tpickeritem& chat) override;

    void joinChannel(const QString& text);
    void startPrivateChat(const QString& nick);
    // The away and invisible boxes were clicked; their state is in the settings.
    void awayToggled();
    void invisibleToggled();

private:
    bool soundRequest(Tpickeritem& chat, const QString& line);
    // Pasted text cut at its line breaks.
    struct Paste {
        QStringList pieces;
        bool endsWithBreak = false;
    };
    void ordinaryText(Tpickeritem& chat, const QString& text);
    void sendPaste(Tpickeritem& chat, const Paste& paste);
    // The chat of that kind and name if it is still open.
    Tpickeritem* findChat(int chattype, const QString& name) const;
    void write(Tpickeritem& chat, const QString& text, int style);
    void fireSending(Tpickeritem& chat, const QString& text);
    static QString targetOf(const Tpickeritem& chat);

    ServerConnection& m_connection;
    ChatRegistry& m_chats;
    ChatAccess& m_writer;
    ChatEventSink& m_events;
    Settings& m_settings;
    DccActions& m_dcc;
    SlashCommands* m_commands = nullptr;
};

} // namespace zephlin
