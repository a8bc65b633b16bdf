#pragma once

#include "core/chatevents.h"
#include "scripts/scriptfiles.h"

#include <QString>

namespace zephlin {

class Tpickeritem;

// What the script objects do to the connection and the chats; app wires the
// real ones.
class ScriptActions {
public:
    virtual ~ScriptActions() = default;
    // Dropped by the connection when it is down.
    virtual void sendLine(const QString& line) = 0;
    // style 0 event, 2 own text.
    virtual void writeChatLine(Tpickeritem& chat, const QString& text, int style) = 0;
    virtual QString ownNick() const = 0;
    // A whois for nick whose reply bans the address (reply mode "kickban").
    virtual void startKickbanWhois(const QString& nick, Tpickeritem& chat) = 0;
    virtual void offerFile(const QString& nick, const QString& fileName, const QString& folder) = 0;
};

// Event sounds react before the objects; they arrive with their own part.
class EventSoundHook {
public:
    virtual ~EventSoundHook() = default;
    virtual void playEventSound(const QString& event, Tpickeritem* chat) = 0;
};

// Runs the event's sound and then the enabled script objects in order.
class ScriptEngine : public ChatEventSink {
public:
    void setActions(ScriptActions* actions) { m_actions = actions; }
    void setSoundHook(EventSoundHook* sounds) { m_sounds = sounds; }
    // The list is owned by the script library and rebuilt there.
    void setObjects(const ScriptObjectList* objects) { m_objects = objects; }

    void fireChatEvent(Tpickeritem* chat, const QString& event,
                       const QStringList& args = {}) override;

private:
    ScriptActions* m_actions = nullptr;
    EventSoundHook* m_sounds = nullptr;
    const ScriptObjectList* m_objects = nullptr;
};

} // namespace zephlin
