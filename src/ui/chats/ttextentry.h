#pragma once

#include <QLineEdit>
#include <QStringList>

namespace zephlin {

class ChatRegistry;
class Tpickeritem;
struct theme;

// What the entry asks of the chat pages beyond its own chat.
class EntryHost {
public:
    virtual ~EntryHost() = default;
    // Ctrl+PageUp/PageDown: the chat `step` rows away; Alt+1..9: chat `number`.
    virtual void selectChatBy(int step) = 0;
    virtual void selectChatNumber(int number) = 0;
    // PageUp/PageDown: the chat text by one page.
    virtual void scrollChatText(Tpickeritem& chat, int pages) = 0;
};

// A chat's input line: Enter hands the line to the registry, Up and Down
// walk the chat's history, Tab completes nicknames of the channel, Escape
// cancels the lines still waiting to go. It takes a paste of any length.
class Ttextentry : public QLineEdit {
    Q_OBJECT
public:
    Ttextentry(ChatRegistry& chats, Tpickeritem& chat, EntryHost& host, QWidget* parent = nullptr);
    // The chat is going away; keys do nothing from now on.
    void release() { m_chat = nullptr; }
    void applytheme(const theme& record);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using KeyAction = void (Ttextentry::*)();
    struct Completion {
        QStringList matches;
        int next = 0;
        qsizetype start = -1; // where the completed word starts
        qsizetype length = 0; // what was put there last
    };
    KeyAction actionfor(const QKeyEvent& event) const;
    void enter();
    void cancelwaiting();
    void historyup();
    void historydown();
    void complete();
    void pageup();
    void pagedown();
    void previouschat();
    void nextchat();
    void fitheight();

    ChatRegistry& m_chats;
    Tpickeritem* m_chat;
    EntryHost& m_host;
    Completion m_completion;
};

} // namespace zephlin
