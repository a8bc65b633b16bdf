/*
 * Implements the chat input line. Each key press is looked up in a fixed table of key and modifier
 * pairs that yields a member function to run; keys not in the table go to the ordinary line edit.
 * Enter and Escape go to the chat registry, Up and Down read the chat's history, and paging and
 * chat switching go to the host. Tab cycles through nickname completions kept in m_completion, and
 * any other key resets them. After release, keys still reset the completion but do nothing else.
 */
#include "ui/chats/ttextentry.h"

#include "chats/chatregistry.h"
#include "chattext/palette.h"
#include "themes/themefile.h"

#include <QKeyEvent>

#include <algorithm>
#include <limits>

namespace zephlin {

namespace {
// One row of the key table: the key, the exact modifier set it needs after masking, and the action
// it runs.
struct KeyBinding {
    int key;
    Qt::KeyboardModifiers modifiers;
    void (Ttextentry::*action)();
};
} // namespace

Ttextentry::Ttextentry(ChatRegistry& chats, Tpickeritem& chat, EntryHost& host, QWidget* parent)
    : QLineEdit(parent), m_chats(chats), m_chat(&chat), m_host(host) {
    setObjectName(QStringLiteral("textentry"));
    setProperty("tag", chat.chattype);
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
    // A long paste is sent line by line, never cut at the line edit's limit.
    setMaxLength(std::numeric_limits<int>::max());
    fitheight();
}

void Ttextentry::fitheight() {
    // One line of the current font plus 4 pixels; it is called again after every font change so
    // the height follows the font.
    setFixedHeight(QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("A")).height() + 4);
}

void Ttextentry::applytheme(const theme& record) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(colourFromTheme(record.textentrybackcolor)));
    colours.setColor(QPalette::Text, QColor(colourFromTheme(record.textentrytextcolor)));
    setPalette(colours);
    QFont entryFont(record.textentryfont);
    // The theme's size is clamped to 1..MaxFontSize, so a zero or negative size in a theme still
    // gives a usable font.
    entryFont.setPointSize(qBound(1, record.textentryfontsize, MaxFontSize));
    setFont(entryFont);
    fitheight();
}

Ttextentry::KeyAction Ttextentry::actionfor(const QKeyEvent& event) const {
    static const KeyBinding bindings[] = {
        {Qt::Key_Return, Qt::NoModifier, &Ttextentry::enter},
        {Qt::Key_Enter, Qt::KeypadModifier, &Ttextentry::enter},
        {Qt::Key_Escape, Qt::NoModifier, &Ttextentry::cancelwaiting},
        {Qt::Key_Up, Qt::NoModifier, &Ttextentry::historyup},
        {Qt::Key_Down, Qt::NoModifier, &Ttextentry::historydown},
        {Qt::Key_Tab, Qt::NoModifier, &Ttextentry::complete},
        {Qt::Key_PageUp, Qt::NoModifier, &Ttextentry::pageup},
        {Qt::Key_PageDown, Qt::NoModifier, &Ttextentry::pagedown},
        {Qt::Key_PageUp, Qt::ControlModifier, &Ttextentry::previouschat},
        {Qt::Key_PageDown, Qt::ControlModifier, &Ttextentry::nextchat},
    };
    // Only these five modifiers are compared, and a binding matches only when the masked set is
    // exactly equal; Shift+Return, for example, finds no row and falls through to the line edit.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                             Qt::MetaModifier | Qt::KeypadModifier);
    for (const KeyBinding& binding : bindings)
        if (binding.key == event.key() && binding.modifiers == modifiers) return binding.action;
    // No binding: the caller hands the key to the line edit.
    return nullptr;
}

bool Ttextentry::event(QEvent* event) {
    // Tab completes here instead of moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An unmodified Tab would otherwise move the focus before keyPressEvent sees it; returning
        // true marks the event as handled.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void Ttextentry::keyPressEvent(QKeyEvent* event) {
    const KeyAction action = actionfor(*event);
    // Any key other than Tab ends a completion cycle, so the next Tab searches afresh in the text
    // before the cursor.
    if (action != &Ttextentry::complete) m_completion = Completion{};
    if (!m_chat) return;
    if (event->modifiers() == Qt::AltModifier && event->key() >= Qt::Key_1 &&
        event->key() <= Qt::Key_9) {
        // Alt+1 gives chat number 1 and Alt+9 gives 9.
        m_host.selectChatNumber(event->key() - Qt::Key_0);
        return;
    }
    if (!action) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    (this->*action)();
}

void Ttextentry::enter() {
    // The registry may close this chat while handling the line.
    const QString line = text();
    // The line is kept only if enterPressed returns false; otherwise the entry is cleared.
    if (m_chats.enterPressed(m_chat, line)) clear();
}

void Ttextentry::cancelwaiting() {
    m_chats.escapePressed(m_chat);
}

void Ttextentry::historyup() {
    // up() gives nothing when there is no older line, and the typed text then stays.
    if (const std::optional<QString> line = m_chat->history.up()) setText(*line);
}

void Ttextentry::historydown() {
    setText(m_chat->history.down());
}

void Ttextentry::complete() {
    if (!m_chat->nicklist) return;
    Completion& c = m_completion;
    // An empty match list means a fresh completion, collected from the word before the cursor.
    if (c.matches.isEmpty()) {
        const QString typed = text().left(cursorPosition());
        // The word starts after the last space before the cursor; with no space, lastIndexOf gives
        // -1 and start becomes 0.
        c.start = typed.lastIndexOf(QLatin1Char(' ')) + 1;
        const QString prefix = typed.mid(c.start);
        if (prefix.isEmpty()) return;
        const UserList& members = *m_chat->nicklist;
        for (qsizetype row = 0; row < members.count(); ++row) {
            const QString& nick = members.memberAt(row)->nick;
            if (nick.startsWith(prefix, Qt::CaseInsensitive)) c.matches << nick;
        }
        if (c.matches.isEmpty()) return;
        // The sort is case-insensitive, with case-sensitive order breaking ties, so "Bob" comes
        // before "bob" and both come before "carl".
        std::sort(c.matches.begin(), c.matches.end(), [](const QString& a, const QString& b) {
            const int folded = a.compare(b, Qt::CaseInsensitive);
            return folded != 0 ? folded < 0 : a < b;
        });
        c.length = prefix.size();
    }
    // At the start of the line the nick is addressed.
    QString word = c.matches[c.next];
    if (c.start == 0) word += QStringLiteral(": ");
    // Wraps around: with three matches, next goes 0, 1, 2, 0.
    c.next = (c.next + 1) % int(c.matches.size());
    QString line = text();
    // Replaces what the last Tab inserted, or the typed prefix the first time. Typing "al" at the
    // line start and pressing Tab turns it into "alice: " and records length 7 for the next Tab.
    line.replace(c.start, c.length, word);
    setText(line);
    setCursorPosition(int(c.start + word.size()));
    c.length = word.size();
}

void Ttextentry::pageup() {
    m_host.scrollChatText(*m_chat, -1);
}

void Ttextentry::pagedown() {
    m_host.scrollChatText(*m_chat, 1);
}

void Ttextentry::previouschat() {
    m_host.selectChatBy(-1);
}

void Ttextentry::nextchat() {
    m_host.selectChatBy(1);
}

} // namespace zephlin
