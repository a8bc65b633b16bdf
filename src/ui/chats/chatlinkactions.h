#pragma once

#include "chattext/chattextactions.h"

namespace zephlin {

class ChatAccess;
class ChatPanels;
class DccActions;
class FrontEnd;
class MessageSender;
class ServerConnection;
class WebLinks;
struct Settings;

// What clicks on links in the chat pages do: join the channel, open the
// address in the browser, ask the sender for the sound file, open a private
// chat with the nick or, with another button, offer a DCC chat.
class ChatLinkActions : public ChatTextActions {
public:
    struct Parts {
        ChatPanels* pages = nullptr;
        MessageSender* sender = nullptr;
        ServerConnection* connection = nullptr;
        ChatAccess* writer = nullptr;
        const Settings* settings = nullptr;
        FrontEnd* ui = nullptr;
        DccActions* dcc = nullptr;
        WebLinks* web = nullptr;
    };
    explicit ChatLinkActions(const Parts& parts) : m_parts(parts) {}

    void joinChannel(const QString& channel) override;
    void openWebLink(const QString& address) override;
    void requestSound(const void* view, const QString& nick, const QString& file) override;
    QString ownNick() const override;
    void openPrivateChat(const QString& nick) override;
    void askDccChat(const QString& nick) override;

private:
    Parts m_parts;
};

} // namespace zephlin
