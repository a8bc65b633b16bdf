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
    virtual bool askYesNo(const QString& question) {
        (void)question;
        return false;
    }
    virtual void startDccChat(const QString& nick) { (void)nick; }
};

} // namespace zephlin
