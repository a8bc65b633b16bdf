/*
 * Acts as the ui end of the chat registry: for each chat it builds a ChatPage parented to the
 * master panel and keyed by the item's address, and answers the registry's callbacks by updating,
 * focusing or removing that page. pagesChanged places the pages, giving the selected one the whole
 * area or each tiled one a rect from tileLayout, and runs again whenever the master panel resizes.
 * Lines arriving for shown pages are batched behind a single-shot timer and drawn in flushLines.
 * Hovering a tiled row in the picker draws four one-pixel bars around that row's page.
 */
#include "ui/chats/chatpanels.h"

#include "chats/chatregistry.h"
#include "themes/themeuse.h"
#include "ui/chats/chatmenu.h"
#include "ui/chats/chatpage.h"
#include "ui/chats/tnicklistbox.h"
#include "ui/chats/tpickerpanel.h"
#include "ui/chattext/tchattext.h"

#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace zephlin {

namespace {
using ThemeLookUp = QString (*)(const QStringList&, const QString&);
// By chat type: channel, private, DCC.
const ThemeLookUp ThemeLookUps[] = {themeForChannel, themeForPrivate, themeForDcc};
// The order matches m_frame and the bar rects in outline: top, bottom, left, right.
const char* const FrameNames[] = {"ttop", "tbot", "tleft", "tright"};
} // namespace

ChatPanels::ChatPanels(ChatRegistry& chats, const ChatPanelsSetup& setup, QObject* parent)
    : QObject(parent), m_chats(chats), m_setup(setup) {
    // The filter sees the master panel's resizes, so the pages get laid out again.
    m_setup.masterpanel->installEventFilter(this);
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(RepaintIntervalMs);
    connect(&m_repaint, &QTimer::timeout, this, &ChatPanels::flushLines);
    for (std::size_t i = 0; i < m_frame.size(); ++i) {
        m_frame[i] = new QWidget(m_setup.masterpanel);
        m_frame[i]->setObjectName(QLatin1String(FrameNames[i]));
        m_frame[i]->setAutoFillBackground(true);
        m_frame[i]->hide();
    }
    m_picker = m_setup.picker;
    if (m_setup.picker) {
        m_setup.picker->setRegistry(&m_chats);
        connect(m_setup.picker, &TPickerpanel::tiledRowHovered, this, &ChatPanels::outline);
    }
}

ChatPanels::~ChatPanels() {
    // m_picker is a QPointer, so if the picker was destroyed first this does nothing.
    if (m_picker) m_picker->setRegistry(nullptr);
}

ChatPage* ChatPanels::pageOf(const Tpickeritem& chat) const {
    const auto found = m_pages.find(&chat);
    return found == m_pages.end() ? nullptr : found->second;
}

Tpickeritem* ChatPanels::chatOfView(const void* view) const {
    for (const auto& [chat, page] : m_pages)
        if (page->chattext() == view) return page->chat();
    return nullptr;
}

void ChatPanels::setLinkActions(ChatTextActions* actions) {
    m_linkActions = actions;
    // Existing pages are updated here; pages made later get the actions in createPage.
    for (const auto& entry : m_pages)
        entry.second->chattext()->setactions(actions);
}

QWidget* ChatPanels::pageFor(const Tpickeritem& row) const {
    if (row.isHeader()) return m_setup.headerPages.value(row.kind);
    return pageOf(row);
}

QString ChatPanels::themefor(const Tpickeritem& chat) const {
    // Chat types outside 0..2 or a missing theme-use list give an empty name, which createPage
    // treats as no theme; channels are looked up by channel name, private and DCC chats by nick.
    if (!m_setup.themeuses || chat.chattype < 0 || chat.chattype > 2) return QString();
    const QString& target = chat.chattype == 0 ? chat.channel : chat.nick;
    return ThemeLookUps[chat.chattype](*m_setup.themeuses, target);
}

void ChatPanels::createPage(Tpickeritem& chat) {
    PageServices services;
    services.chats = &m_chats;
    services.host = this;
    services.ownNick = m_setup.ownNick;
    // The menu goes through chatmenuPopup, so a menu set later with setChatMenu also reaches pages
    // made before it.
    services.chatmenu = [this](Tpickeritem& c, QPoint at) { chatmenuPopup(c, at); };
    auto* page = new ChatPage(chat, services, m_setup.masterpanel);
    page->chattext()->setactions(m_linkActions);
    m_pages[&chat] = page;
    const QString name = themefor(chat);
    if (!name.isEmpty()) page->applytheme(loadusedtheme(m_setup.themes, name));
}

void ChatPanels::destroyPage(Tpickeritem& chat) {
    ChatPage* page = pageOf(chat);
    if (!page) return;
    // Removed from the map before release and deleted later rather than now; a pending flush skips
    // it once it is gone, because m_linesPending holds QPointers.
    m_pages.erase(&chat);
    page->release();
    page->hide();
    // The page may be handling the very key that closed its chat.
    page->deleteLater();
}

void ChatPanels::linesAdded(Tpickeritem& chat) {
    ChatPage* page = pageOf(chat);
    if (!page) return;
    // A hidden view only takes note; a shown one waits for the next frame.
    if (!page->isVisible()) {
        page->chattext()->linesadded();
        return;
    }
    if (std::find(m_linesPending.begin(), m_linesPending.end(), page) == m_linesPending.end())
        m_linesPending.emplace_back(page);
    // The timer is not restarted while it runs, so a steady flow still repaints every 40 ms: lines
    // at 0, 10 and 30 ms are drawn together at 40 ms.
    if (!m_repaint.isActive()) m_repaint.start();
}

void ChatPanels::chatCleared(Tpickeritem& chat) {
    if (ChatPage* page = pageOf(chat)) page->chattext()->modelcleared();
}

void ChatPanels::flushLines() {
    m_repaint.stop();
    // Taken out before the loop so lines added during the flush queue for the next round; clear
    // leaves the moved-from vector empty.
    const std::vector<QPointer<ChatPage>> pending = std::move(m_linesPending);
    m_linesPending.clear();
    for (const QPointer<ChatPage>& page : pending) {
        if (!page) continue;
        // Scroll state first, so the frame is drawn once.
        page->chattext()->linesadded();
        page->chattext()->refresh();
    }
}

void ChatPanels::pickerChanged() {
    if (m_picker) m_picker->update();
}

void ChatPanels::pagesChanged() {
    flushLines();
    QWidget* area = m_setup.masterpanel;
    const bool tiled = m_chats.tilesShown();
    const std::vector<Tpickeritem*> tiles = tiled ? m_chats.tiles() : std::vector<Tpickeritem*>{};
    const std::vector<QRect> rects = tileLayout(int(tiles.size()), area->width(), area->height());
    // In tiled mode no row counts as selected, so only tiles get placed and shown.
    const Tpickeritem* selected = tiled ? nullptr : m_chats.selected();
    for (qsizetype r = 0; r < m_chats.rowCount(); ++r) {
        const Tpickeritem* row = m_chats.row(r);
        QWidget* page = pageFor(*row);
        if (!page) continue;
        const auto tile = std::find(tiles.begin(), tiles.end(), row);
        if (tile != tiles.end() && std::size_t(tile - tiles.begin()) < rects.size())
            page->setGeometry(rects[std::size_t(tile - tiles.begin())]);
        else if (row == selected)
            page->setGeometry(area->rect());
        else
            page->hide();
    }
    // Shown after all others are hidden, so focus and paints go to the right ones.
    for (qsizetype r = 0; r < m_chats.rowCount(); ++r) {
        const Tpickeritem* row = m_chats.row(r);
        QWidget* page = pageFor(*row);
        if (page && (row == selected || (tiled && row->isTiled()))) page->show();
    }
}

void ChatPanels::focusEntry(Tpickeritem& chat) {
    if (ChatPage* page = pageOf(chat)) page->textentry()->setFocus();
}

void ChatPanels::topicChanged(Tpickeritem& chat) {
    if (ChatPage* page = pageOf(chat)) page->showtopic();
}

void ChatPanels::membersChanged(Tpickeritem& chat) {
    ChatPage* page = pageOf(chat);
    if (page && page->nicklist()) page->nicklist()->membersChanged();
}

void ChatPanels::setChatMenu(ChatMenu* menu) {
    m_chatmenu = menu;
}

void ChatPanels::chatmenuPopup(Tpickeritem& chat, QPoint globalPos) {
    if (m_chatmenu) m_chatmenu->popup(chat, globalPos);
}

std::vector<qsizetype> ChatPanels::chatrows() const {
    std::vector<qsizetype> rows;
    for (qsizetype r = 0; r < m_chats.rowCount(); ++r)
        if (!m_chats.row(r)->isHeader()) rows.push_back(r);
    return rows;
}

void ChatPanels::selectChatBy(int step) {
    const std::vector<qsizetype> rows = chatrows();
    if (rows.empty()) return;
    const qsizetype current = m_chats.rowOf(m_chats.selected());
    const auto at = std::find(rows.begin(), rows.end(), current);
    const qsizetype count = qsizetype(rows.size());
    const qsizetype index = at == rows.end() ? (step > 0 ? 0 : count - 1)
                                             : ((at - rows.begin()) + step % count + count) % count;
    m_chats.select(rows[std::size_t(index)]);
}

void ChatPanels::selectChatNumber(int number) {
    const std::vector<qsizetype> rows = chatrows();
    // Numbers count chat rows from 1, skipping headers; numbers outside 1..count do nothing.
    if (number >= 1 && number <= int(rows.size())) m_chats.select(rows[std::size_t(number - 1)]);
}

void ChatPanels::scrollChatText(Tpickeritem& chat, int pages) {
    ChatPage* page = pageOf(chat);
    if (!page) return;
    // Pending lines are flushed and the view refreshed first, so the scroll range covers every
    // line before stepping.
    flushLines();
    page->chattext()->refresh();
    QScrollBar* bar = page->chattext()->scrollbar();
    // Only the sign of pages counts: one page step up when negative, otherwise one down.
    bar->triggerAction(pages < 0 ? QAbstractSlider::SliderPageStepSub
                                 : QAbstractSlider::SliderPageStepAdd);
}

void ChatPanels::setFrameColour(const QColor& colour) {
    m_frameColour = colour;
    for (QWidget* bar : m_frame) {
        QPalette colours = bar->palette();
        colours.setColor(QPalette::Window, colour);
        bar->setPalette(colours);
    }
}

bool ChatPanels::frameShown() const {
    // The four bars are shown and hidden together, so the top one stands for all.
    return !m_frame[0]->isHidden();
}

void ChatPanels::outline(Tpickeritem* row) {
    QWidget* page = row ? pageFor(*row) : nullptr;
    // No row, no page, or a page that is not visible hides the outline.
    if (!page || !page->isVisible()) {
        for (QWidget* bar : m_frame)
            bar->hide();
        return;
    }
    const QRect g = page->geometry();
    // QRect right() and bottom() are the last pixel inside, so every bar lies on the page's own
    // edge: a page at (10,20) sized 100x50 gets its bottom bar at y 69 and its right bar at x 109.
    const QRect bars[] = {{g.left(), g.top(), g.width(), 1},
                          {g.left(), g.bottom(), g.width(), 1},
                          {g.left(), g.top(), 1, g.height()},
                          {g.right(), g.top(), 1, g.height()}};
    for (std::size_t i = 0; i < m_frame.size(); ++i) {
        QPalette colours = m_frame[i]->palette();
        colours.setColor(QPalette::Window, m_frameColour);
        m_frame[i]->setPalette(colours);
        m_frame[i]->setGeometry(bars[i]);
        m_frame[i]->show();
        // Raised so the bars draw above the pages that share their parent.
        m_frame[i]->raise();
    }
}

bool ChatPanels::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_setup.masterpanel && event->type() == QEvent::Resize) pagesChanged();
    return QObject::eventFilter(watched, event);
}

} // namespace zephlin
