#pragma once

#include "net/chataccess.h"

namespace zephlin {

class ChatEventSink;
class ChatRegistry;
class FrontEnd;
class ServerConnection;
struct Settings;

// Routing private messages into their chats and leaving chats, on top of
// the chat registry; the dispatchers reach the chats through it.
class ChatActions : public ChatAccess {
public:
    ChatActions(ChatRegistry& chats, ChatEventSink& events, Settings& settings);
    void setConnection(ServerConnection* connection) { m_connection = connection; }

    Tpickeritem* findchannel(const QString& name) override;
    Tpickeritem* findprivate(const QString& nick) override;
    void openchannel(const QString& name) override;
    void closechannel(const QString& name) override;
    void writeChatLine(Tpickeritem* chat, const QString& text, int style) override;
    std::vector<Tpickeritem*> openChats() override;
    void chatChanged(Tpickeritem* chat, ChatChange change) override;
    void deliverPrivateMessage(const QString& nick, const QString& address,
                               const QString& line) override;

    // Ctrl+click on a channel row.
    void leaveChannel(Tpickeritem& chat);

private:
    ChatRegistry& m_chats;
    ChatEventSink& m_events;
    Settings& m_settings;
    ServerConnection* m_connection = nullptr;
};

} // namespace zephlin
