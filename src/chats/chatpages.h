#pragma once

namespace zephlin {

class Tpickeritem;

// The ui side of the chats: pages, their widgets and the picker panel.
class ChatPages {
public:
    virtual ~ChatPages() = default;
    // Builds the page and views of a chat that was just opened.
    virtual void createPage(Tpickeritem& chat) = 0;
    virtual void destroyPage(Tpickeritem& chat) = 0;
    // New lines in the chat's text; repaints are coalesced by the view.
    virtual void linesAdded(Tpickeritem& chat) = 0;
    // The chat's text was emptied: its view lets go of the old text at once.
    virtual void chatCleared(Tpickeritem& chat) = 0;
    // The rows, their states or the first visible row changed.
    virtual void pickerChanged() = 0;
    // Which pages are on screen changed: the selected one, or the tiles.
    virtual void pagesChanged() = 0;
    virtual void focusEntry(Tpickeritem& chat) = 0;
    // The topic bar or the user list needs drawing again.
    virtual void topicChanged(Tpickeritem& chat) = 0;
    virtual void membersChanged(Tpickeritem& chat) = 0;
};

// Chats without pages: a client run without a window, tools and tests.
class NullChatPages : public ChatPages {
public:
    void createPage(Tpickeritem&) override {}
    void destroyPage(Tpickeritem&) override {}
    void linesAdded(Tpickeritem&) override {}
    void chatCleared(Tpickeritem&) override {}
    void pickerChanged() override {}
    void pagesChanged() override {}
    void focusEntry(Tpickeritem&) override {}
    void topicChanged(Tpickeritem&) override {}
    void membersChanged(Tpickeritem&) override {}
};

} // namespace zephlin
