#pragma once

#include "chats/chatpages.h"
#include "ui/chats/ttextentry.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <unordered_map>

class QWidget;

namespace zephlin {

class ChatMenu;
class ChatPage;
class ChatTextActions;
class ChatRegistry;
class TPickerpanel;

// Where the chat pages come from and where they go.
struct ChatPanelsSetup {
    QWidget* masterpanel = nullptr; // the main area; pages are its children
    TPickerpanel* picker = nullptr;
    QHash<int, QWidget*> headerPages; // by row kind
    QString themes;                   // the themes folder, ending in "/"
    const QStringList* themeuses = nullptr;
    std::function<QString()> ownNick;
};

// The ui side of the chat registry: builds each chat's page, shows the
// selected page or the tiles in the main area, and keeps the picker drawn.
class ChatPanels : public QObject, public ChatPages, public EntryHost {
    Q_OBJECT
public:
    // Shown chat text is drawn at most this often while lines pour in.
    static constexpr int RepaintIntervalMs = 40;

    ChatPanels(ChatRegistry& chats, const ChatPanelsSetup& setup, QObject* parent = nullptr);
    ~ChatPanels() override;

    ChatPage* pageOf(const Tpickeritem& chat) const;
    // The chat whose text view this is (findbychattext); none for other views.
    Tpickeritem* chatOfView(const void* view) const;
    // What clicks on links in every chat page's text do.
    void setLinkActions(ChatTextActions* actions);
    QWidget* pageFor(const Tpickeritem& row) const;
    // The frame bars take the colour at once, shown or not.
    void setFrameColour(const QColor& colour);
    const QColor& frameColour() const { return m_frameColour; }
    bool frameShown() const;
    // Lines added to a shown chat wait for the repaint timer.
    bool linesPending() const { return m_repaint.isActive() || !m_linesPending.empty(); }

    // The chat popup menu, shared by every page.
    void chatmenuPopup(Tpickeritem& chat, QPoint globalPos);
    void setChatMenu(ChatMenu* menu);

    void createPage(Tpickeritem& chat) override;
    void destroyPage(Tpickeritem& chat) override;
    void linesAdded(Tpickeritem& chat) override;
    void chatCleared(Tpickeritem& chat) override;
    void pickerChanged() override;
    void pagesChanged() override;
    void focusEntry(Tpickeritem& chat) override;
    void topicChanged(Tpickeritem& chat) override;
    void membersChanged(Tpickeritem& chat) override;

    void selectChatBy(int step) override;
    void selectChatNumber(int number) override;
    void scrollChatText(Tpickeritem& chat, int pages) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString themefor(const Tpickeritem& chat) const;
    void outline(Tpickeritem* row);
    void flushLines();
    std::vector<qsizetype> chatrows() const;

    ChatRegistry& m_chats;
    ChatPanelsSetup m_setup;
    QPointer<TPickerpanel> m_picker; // may go first when the window closes
    std::unordered_map<const Tpickeritem*, ChatPage*> m_pages;
    std::vector<QPointer<ChatPage>> m_linesPending;
    QTimer m_repaint;
    std::array<QWidget*, 4> m_frame{}; // ttop, tbot, tleft, tright
    QColor m_frameColour{255, 0, 0};
    ChatTextActions* m_linkActions = nullptr;
    QPointer<ChatMenu> m_chatmenu;
};

} // namespace zephlin
