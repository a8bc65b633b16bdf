#pragma once

#include <QString>
#include <QStringList>

namespace zephlin {

class Tpickeritem;

// Entry point of the script object engine: raises a named chat event.
// The chat may be null; args are A1 to A8 (missing ones are empty).
class ChatEventSink {
public:
    virtual ~ChatEventSink() = default;
    virtual void fireChatEvent(Tpickeritem* chat, const QString& event,
                               const QStringList& args = {}) = 0;
};

} // namespace zephlin
