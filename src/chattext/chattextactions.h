#pragma once

#include <QString>

namespace zephlin {

// What a click on a link in a chat view asks the rest of the program to do.
// Every operation does nothing until its owner implements it.
class ChatTextActions {
public:
    virtual ~ChatTextActions() = default;
    // "channel" links.
    virtual void joinChannel(const QString& channel) { (void)channel; }
    // "web" links.
    virtual void openWebLink(const QString& address) { (void)address; }
    // "wav" links: ask `nick` for `file`; `view` identifies the chat.
    virtual void requestSound(const void* view, const QString& nick, const QString& file) {
        (void)view, (void)nick, (void)file;
    }
    // "nick" links.
    virtual QString ownNick() const { return QString(); }
    virtual void openPrivateChat(const QString& nick) { (void)nick; }
    // Any other button: ask whether to start a DCC chat, after the click's
    // handler returns, and start it on Yes.
    virtual void askDccChat(const QString& nick) { (void)nick; }
};

} // namespace zephlin
