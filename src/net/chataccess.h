#pragma once

#include <QString>
#include <vector>

namespace zephlin {

class Tpickeritem;

enum class ChatChange { Topic, Members, Caption };

// The chats as the dispatchers reach them: the registry's operations and
// the routing of private messages.
class ChatAccess {
public:
    virtual ~ChatAccess() = default;
    virtual Tpickeritem* findchannel(const QString& name) = 0;
    virtual Tpickeritem* findprivate(const QString& nick) = 0;
    virtual void openchannel(const QString& name) = 0;
    virtual void closechannel(const QString& name) = 0;
    virtual void writeChatLine(Tpickeritem* chat, const QString& text, int style) = 0;
    // Every open chat, in picker order.
    virtual std::vector<Tpickeritem*> openChats() = 0;
    // Topic bar, user list or picker caption need drawing again.
    virtual void chatChanged(Tpickeritem* chat, ChatChange change) = 0;
    virtual void deliverPrivateMessage(const QString& nick, const QString& address,
                                       const QString& line) = 0;
};

} // namespace zephlin
