#pragma once

#include "core/chatevents.h"

namespace zephlin {

// Runs the event's sound and the enabled script objects. Both arrive with
// their own pages; events are raised here from the start.
class ScriptEngine : public ChatEventSink {
public:
    void fireChatEvent(Tpickeritem*, const QString&, const QStringList&) override {}
};

} // namespace zephlin
