/*
 * Keeps the picker's rows, five headers and the open chats, together with the state the picker
 * panel draws. That state covers which row is hovered, selected or tiled, which pages are shown
 * and which chats have unread lines. Rows are owned here through unique_ptr; the raw Tpickeritem
 * pointers handed out die when removechat erases their row. rowstate holds one value per row: 0 to
 * 2 for normal, hover and selected, and 10 to 17 for tile numbers. Changes end by notifying
 * ChatPages through pickerChanged or pagesChanged, which do nothing while no pages are set.
 * pickersetup must run before any chat opens, because open places each chat after its header row.
 */
#include "chats/chatregistry.h"

#include "chats/chatpages.h"
#include "core/frontend.h"
#include "core/textcodes.h"
#include "core/wiretext.h"

#include <algorithm>
#include <cmath>

namespace zephlin {

// Same text as the Files header's key in Headers, so that row can be found by its listkey.
const QString ChatRegistry::FilesKey = QStringLiteral("Filest");

namespace {
struct HeaderRow {
    int kind;
    const char* caption;
    const char* key;
};
// Array order is the picker's top-to-bottom order; caption and key differ only for Files.
const HeaderRow Headers[] = {{KindSettings, "Settings", "Settings"},
                             {KindPublicHeader, "Public Chat", "Public Chat"},
                             {KindPrivateHeader, "Private Chat", "Private Chat"},
                             {KindDccHeader, "DCC Chat", "DCC Chat"},
                             {KindFilesHeader, "Files", "Filest"}};
} // namespace

ChatRegistry::ChatRegistry(FrontEnd& ui, const ChatSwitches& switches,
                           const QString& logsFolder)
    : m_ui(ui), m_switches(switches), m_logsFolder(logsFolder) {}

ChatRegistry::~ChatRegistry() = default;

void ChatRegistry::pickersetup() {
    m_rows.clear();
    for (const HeaderRow& header : Headers) {
        auto row = std::make_unique<Tpickeritem>();
        row->kind = header.kind;
        row->caption = QString::fromLatin1(header.caption);
        row->listkey = QString::fromLatin1(header.key);
        row->chattype = -1;
        m_rows.push_back(std::move(row));
    }
    m_pickertop = 0;
}

Tpickeritem* ChatRegistry::row(qsizetype index) const {
    // Any out-of-range index, negative ones included, gives null; select, tile and ctrlClick rely
    // on this to ignore stray clicks.
    return index >= 0 && index < rowCount() ? m_rows[std::size_t(index)].get() : nullptr;
}

qsizetype ChatRegistry::rowOf(const Tpickeritem* item) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == item)
            return qsizetype(i);
    return -1;
}

void ChatRegistry::pickerChanged() {
    if (m_pages)
        m_pages->pickerChanged();
}

void ChatRegistry::pagesChanged() {
    if (m_pages)
        m_pages->pagesChanged();
}

// --- opening and finding --------------------------------------------------

Tpickeritem* ChatRegistry::open(int kind, int headerKind, int chattype, const QString& caption) {
    // at ends just past the last row of this kind or its header, so the new chat follows its
    // group. Example: with Settings, Public Chat, #a, Private Chat, DCC Chat, Files at rows 0 to
    // 5, a new channel gets at 3, just before Private Chat. If no header is found, at stays 0.
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->kind == kind || m_rows[i]->kind == headerKind)
            at = i + 1;
    auto record = std::make_unique<Tpickeritem>();
    Tpickeritem* chat = record.get();
    chat->kind = kind;
    chat->chattype = chattype;
    chat->caption = caption;
    chat->listkey = caption;
    // A new chat starts unread, so its row is marked until it is first shown.
    chat->unread = true;
    chat->chattext = std::make_unique<ChatTextModel>();
    chat->chattext->setmaxlines(m_switches.maxlines);
    m_rows.insert(m_rows.begin() + qsizetype(at), std::move(record));
    return chat;
}

void ChatRegistry::openchannel(const QString& name) {
    // A name already open, in any ASCII letter case, is ignored and the existing chat is kept.
    if (findchannel(name))
        return;
    Tpickeritem* chat = open(KindChannel, KindPublicHeader, 0, name);
    chat->channel = name;
    chat->nicklist = std::make_unique<UserList>();
    // All three traffic filters start from the single ignoretraffic switch.
    chat->hidejoins = chat->hideparts = chat->hidequits = m_switches.ignoretraffic;
    if (m_pages)
        m_pages->createPage(*chat);
    if (m_switches.autolog)
        startlog(chat);
    pickerChanged();
}

Tpickeritem* ChatRegistry::openprivate(const QString& nick, const QString& address) {
    return openPeerChat(KindPrivate, KindPrivateHeader, 1, nick, address);
}

Tpickeritem* ChatRegistry::opendccchat(const QString& nick, const QString& address) {
    return openPeerChat(KindDcc, KindDccHeader, 2, nick, address);
}

Tpickeritem* ChatRegistry::openPeerChat(int kind, int headerKind, int chattype,
                                        const QString& nick, const QString& address) {
    // Opens a new row even when a chat with this nick is already open.
    Tpickeritem* chat = open(kind, headerKind, chattype, nick);
    chat->nick = nick;
    chat->address = address;
    if (m_pages)
        m_pages->createPage(*chat);
    if (m_switches.autolog)
        startlog(chat);
    pickerChanged();
    return chat;
}

Tpickeritem* ChatRegistry::findchannel(const QString& name) const {
    // Only channel rows (chattype 0) are searched, and names match regardless of ASCII letter
    // case.
    for (const auto& row : m_rows)
        if (row->chattype == 0 && asciiEqualsIgnoreCase(row->channel, name))
            return row.get();
    return nullptr;
}

Tpickeritem* ChatRegistry::findprivate(const QString& nick) const {
    for (const auto& row : m_rows)
        if (row->chattype == 1 && asciiEqualsIgnoreCase(row->nick, nick))
            return row.get();
    return nullptr;
}

Tpickeritem* ChatRegistry::findchat(int chattype, const QString& name) const {
    if (chattype == 0) return findchannel(name);
    // For private (1) and DCC (2) chats, the name matched is the partner's nick.
    for (const auto& row : m_rows)
        if (row->chattype == chattype && asciiEqualsIgnoreCase(row->nick, name)) return row.get();
    return nullptr;
}

Tpickeritem* ChatRegistry::findByNick(const QString& nick, bool needsDcc) const {
    // The first non-header row from the top with this nick wins. With needsDcc, the row must also
    // hold a DCC send or connection object; a QPointer reads null once its object is destroyed.
    for (const auto& row : m_rows)
        if (!row->isHeader() && asciiEqualsIgnoreCase(row->nick, nick) &&
            (!needsDcc || row->dccout || row->dccconn))
            return row.get();
    return nullptr;
}

// --- lines and logs -------------------------------------------------------

void ChatRegistry::writeChatLine(Tpickeritem* chat, const QString& stampless, int style) {
    if (!chat || !chat->chattext)
        return;
    QString text = stampless;
    if (m_switches.timestamps) {
        // Stamps look like "[09:05] hello". The stamped text is what both the view and the log
        // receive.
        const QDateTime at = m_lineTime ? m_lineTime() : QDateTime::currentDateTime();
        text.prepend(u'[' + at.toString(QStringLiteral("HH:mm")) + QStringLiteral("] "));
    }
    chat->chattext->addline(style, text);
    chat->log.write(text);
    if (m_pages)
        m_pages->linesAdded(*chat);
    // The picker repaints only when a hidden chat turns unread; rows already unread or on screen
    // are left alone.
    if (!chat->shown && !chat->unread) {
        chat->unread = true;
        pickerChanged();
    }
}

bool ChatRegistry::enterPressed(Tpickeritem* chat, const QString& text) {
    // Header rows have no entry line, and a whitespace-only line counts as blank.
    if (!chat || chat->isHeader() || text.trimmed().isEmpty())
        return false;
    // The history keeps the text as typed; only the handler sees it with its codes converted.
    chat->history.add(text);
    if (m_typed)
        m_typed->handleTypedLine(*chat, convertescapes(text));
    return true;
}

void ChatRegistry::escapePressed(Tpickeritem* chat) {
    if (chat && !chat->isHeader() && m_typed)
        m_typed->cancelWaitingLines(*chat);
}

void ChatRegistry::topicChanged(Tpickeritem* chat) {
    if (m_pages && chat)
        m_pages->topicChanged(*chat);
}

void ChatRegistry::membersChanged(Tpickeritem* chat) {
    if (m_pages && chat)
        m_pages->membersChanged(*chat);
}

void ChatRegistry::clearChat(Tpickeritem* chat) {
    if (!chat || !chat->chattext)
        return;
    chat->chattext->clear();
    if (m_pages)
        m_pages->chatCleared(*chat);
}

void ChatRegistry::captionChanged(Tpickeritem* chat) {
    // listkey follows the new caption; a null chat still triggers a repaint.
    if (chat)
        chat->listkey = chat->caption;
    pickerChanged();
}

void ChatRegistry::startlog(Tpickeritem* chat) {
    // Channels log under their channel name, private and DCC chats under the partner's nick.
    if (chat && !chat->isHeader())
        chat->log.start(m_logsFolder, chat->chatKind(),
                        chat->chattype == 0 ? chat->channel : chat->nick, m_ui);
}

void ChatRegistry::stoplog(Tpickeritem* chat) {
    if (chat)
        chat->log.stop(m_ui);
}

// --- closing --------------------------------------------------------------

void ChatRegistry::removechat(Tpickeritem* chat, bool quiet) {
    const qsizetype index = rowOf(chat);
    // chat is dereferenced only after rowOf has found it, so a pointer to a row already removed
    // does nothing.
    if (index < 0 || chat->isHeader())
        return;
    if (!quiet) {
        // Before removal the view moves away. A tiled chat leaves the tiles; otherwise a neighbour
        // is selected, the row below when the chat is the top visible row and the row above
        // otherwise. select ignores an index out of range.
        if (chat->isTiled())
            untile(chat);
        else
            select(index == m_pickertop ? index + 1 : index - 1);
    }
    stoplog(chat);
    if (m_pages)
        m_pages->destroyPage(*chat);
    // deleteLater defers deletion to the event loop, so a socket whose own signal led here is not
    // destroyed inside that call.
    for (QPointer<QObject>* socket : {&chat->dccout, &chat->dccconn})
        if (*socket)
            (*socket)->deleteLater();
    // Erasing destroys the row and everything it owns; chat must not be used after this.
    m_rows.erase(m_rows.begin() + index);
    // Rows below the removed one move up, so every hover mark is dropped until the next hover call
    // sets one again.
    for (const auto& row : m_rows)
        if (row->rowstate == RowHover)
            row->rowstate = RowNormal;
    m_pickertop = 0;
    pickerChanged();
}

void ChatRegistry::closechannel(const QString& name) {
    // Unlike findchannel, this matches the channel field of any non-header row, whatever its
    // chattype.
    for (const auto& row : m_rows)
        if (!row->isHeader() && asciiEqualsIgnoreCase(row->channel, name)) {
            removechat(row.get(), false);
            return;
        }
}

void ChatRegistry::closeprivate(const QString& nick) {
    if (Tpickeritem* chat = findByNick(nick, false))
        removechat(chat, false);
}

void ChatRegistry::closedccchat(const QString& nick) {
    if (Tpickeritem* chat = findByNick(nick, true))
        removechat(chat, false);
}

void ChatRegistry::removeAllChats() {
    // Walks upward from the bottom, so each erase leaves the indexes still to visit unchanged;
    // quiet skips the per-row reselection and untiling.
    for (qsizetype i = rowCount() - 1; i >= 0; --i)
        if (!row(i)->isHeader())
            removechat(row(i), true);
    // A header row left tiled alone would leave the main area blank.
    for (const auto& r : m_rows)
        if (r->isTiled())
            r->rowstate = RowNormal;
    m_tilesShown = false;
    // As a click at (10, 20) of the picker would.
    select(m_pickertop);
}

void ChatRegistry::closeallchats() {
    // Headers are erased directly because removechat refuses them.
    for (qsizetype i = rowCount() - 1; i >= 0; --i) {
        if (row(i)->isHeader())
            m_rows.erase(m_rows.begin() + i);
        else
            removechat(row(i), true);
    }
}

// --- the picker's mouse ---------------------------------------------------

void ChatRegistry::scrollPicker(int rows, int visibleRows) {
    // last is the highest top row that still fills the panel. Example: 12 rows with 5 visible
    // allows tops 0 to 7; with fewer rows than visible, the top is always 0.
    const int last = std::max(0, int(rowCount()) - visibleRows);
    m_pickertop = std::clamp(m_pickertop + rows, 0, last);
    pickerChanged();
}

void ChatRegistry::hover(qsizetype index) {
    bool changed = false;
    for (qsizetype i = 0; i < rowCount(); ++i) {
        Tpickeritem* r = row(i);
        // The index under the pointer becomes RowHover only if that row is normal or already
        // hovered, so selected and tiled rows keep their marks. Any other hovered row goes back to
        // normal, so an index of -1 clears the hover.
        const int want = i == index && r->rowstate <= RowHover ? RowHover
                         : r->rowstate == RowHover        ? RowNormal
                                                          : r->rowstate;
        if (want != r->rowstate) {
            r->rowstate = want;
            changed = true;
        }
    }
    if (changed)
        pickerChanged();
}

Tpickeritem* ChatRegistry::selected() const {
    for (const auto& r : m_rows)
        if (r->rowstate == RowSelected)
            return r.get();
    return nullptr;
}

void ChatRegistry::setShown(Tpickeritem* chat, bool shown) {
    // Showing a chat also marks it read; hiding it leaves unread as it was.
    chat->shown = shown;
    if (shown)
        chat->unread = false;
}

void ChatRegistry::showOnly(Tpickeritem* chat) {
    for (const auto& r : m_rows)
        setShown(r.get(), r.get() == chat);
}

void ChatRegistry::select(qsizetype index) {
    Tpickeritem* chat = row(index);
    if (!chat)
        return;
    // Clicking a tiled row brings back the whole tile set instead of selecting that chat alone.
    if (chat->isTiled()) {
        m_tilesShown = true;
        for (const auto& r : m_rows)
            setShown(r.get(), r->isTiled());
    } else {
        for (const auto& r : m_rows)
            if (r->rowstate == RowSelected)
                r->rowstate = RowNormal;
        chat->rowstate = RowSelected;
        m_tilesShown = false;
        showOnly(chat);
        // Header rows can be selected but have no entry line to focus.
        if (m_pages && !chat->isHeader())
            m_pages->focusEntry(*chat);
    }
    pagesChanged();
    pickerChanged();
}

std::vector<Tpickeritem*> ChatRegistry::tiles() const {
    std::vector<Tpickeritem*> tiled;
    for (const auto& r : m_rows)
        if (r->isTiled())
            tiled.push_back(r.get());
    // Sorting by tile number gives tile order. Example: rowstates 12, 10, 11 come out as 10, 11,
    // 12.
    std::sort(tiled.begin(), tiled.end(),
              [](const Tpickeritem* a, const Tpickeritem* b) { return a->rowstate < b->rowstate; });
    return tiled;
}

int ChatRegistry::highestTile() const {
    // A result of 0 means nothing is tiled, because tile numbers start at TileFirst (10).
    int highest = 0;
    for (const auto& r : m_rows)
        highest = std::max(highest, r->isTiled() ? r->rowstate : 0);
    return highest;
}

void ChatRegistry::tile(qsizetype index) {
    Tpickeritem* chat = row(index);
    if (!chat)
        return;
    if (chat->isTiled()) {
        untile(chat);
        return;
    }
    // Only the row under the pointer can join the tiles; a selected or normal row is refused.
    if (chat->rowstate != RowHover)
        return;
    const int highest = highestTile();
    // The first tiling pairs the selected row, as TileFirst, with the clicked one, as TileFirst +
    // 1; without a selection nothing happens. Once a row holds TileLast, the eighth tile, further
    // rows are refused.
    if (highest == 0) {
        Tpickeritem* current = selected();
        if (!current)
            return;
        // The selected row turns into tile one, so no row is RowSelected while tiled. untile and
        // untileAll rely on this to choose which page shows when tiling ends.
        current->rowstate = TileFirst;
        chat->rowstate = TileFirst + 1;
    } else if (highest >= TileLast) {
        return;
    } else {
        chat->rowstate = highest + 1;
    }
    m_tilesShown = true;
    for (const auto& r : m_rows)
        setShown(r.get(), r->isTiled());
    pagesChanged();
    pickerChanged();
}

void ChatRegistry::untile(Tpickeritem* chat) {
    // Tiles numbered above the removed one move down by one, keeping numbers contiguous from
    // TileFirst. Example: removing 11 from 10, 11, 12 leaves 10, 11.
    const int number = chat->rowstate;
    chat->rowstate = RowHover;
    chat->shown = false;
    for (const auto& r : m_rows)
        if (r->rowstate > number)
            --r->rowstate;
    const std::vector<Tpickeritem*> left = tiles();
    // The last remaining tile becomes a plain row. It is selected when no other row is, and normal
    // beside an existing selection.
    if (left.size() == 1) {
        // One page left: tiling ends.
        Tpickeritem* current = selected();
        left.front()->rowstate = current ? RowNormal : RowSelected;
        m_tilesShown = false;
        showOnly(current ? current : left.front());
    } else {
        for (const auto& r : m_rows)
            setShown(r.get(), r->isTiled());
    }
    pagesChanged();
    pickerChanged();
}

void ChatRegistry::tileChats(Tpickeritem* first) {
    std::vector<Tpickeritem*> chats;
    // A header passed as first is skipped, and first is never added twice.
    if (first && !first->isHeader()) chats.push_back(first);
    for (const auto& r : m_rows)
        if (!r->isHeader() && r.get() != first) chats.push_back(r.get());
    // At most eight chats are kept, TileFirst through TileLast: first, then the others in picker
    // order.
    chats.resize(std::min<std::size_t>(chats.size(), TileLast - TileFirst + 1));
    if (chats.size() < 2) return;
    // The old selection goes with the old tiles, so nothing is RowSelected while tiled, the same
    // as after tile().
    for (const auto& r : m_rows)
        if (r->isTiled() || r->rowstate == RowSelected) r->rowstate = RowNormal;
    for (std::size_t i = 0; i < chats.size(); ++i)
        chats[i]->rowstate = TileFirst + int(i);
    m_tilesShown = true;
    for (const auto& r : m_rows)
        setShown(r.get(), r->isTiled());
    pagesChanged();
    pickerChanged();
}

void ChatRegistry::untileAll() {
    const std::vector<Tpickeritem*> tiled = tiles();
    if (tiled.empty())
        return;
    for (Tpickeritem* r : tiled)
        r->rowstate = RowNormal;
    // A row selected outside the tiles stays selected; otherwise the lowest-numbered tile becomes
    // the selected and shown one.
    Tpickeritem* current = selected();
    if (!current) {
        current = tiled.front();
        current->rowstate = RowSelected;
    }
    m_tilesShown = false;
    showOnly(current);
    pagesChanged();
    pickerChanged();
}

void ChatRegistry::ctrlClick(qsizetype index) {
    Tpickeritem* chat = row(index);
    if (!chat || chat->isHeader())
        return;
    // Channels go through the leave callback and are left as they are when none is set; private
    // and DCC rows close at once.
    if (chat->chattype == 0) {
        if (m_leave)
            m_leave(*chat);
    } else if (chat->chattype == 1) {
        closeprivate(chat->nick);
    } else {
        closedccchat(chat->nick);
    }
}

std::vector<QRect> tileLayout(int count, int w, int h) {
    // leftColumn[count] is how many of count pages go in the left column. Example: 5 pages in
    // 800x600 give 2 left pages of 400x300 and 3 right pages of 400x200.
    static const int leftColumn[] = {0, 0, 2, 3, 2, 2, 3, 3, 4};
    std::vector<QRect> rects;
    // Only 2 to 8 pages are laid out; any other count yields no rectangles.
    if (count < 2 || count > 8)
        return rects;
    const int left = leftColumn[count];
    const int right = count - left;
    // With nothing on the right, which is the case for 2 or 3 pages, the left column takes the
    // full width.
    const int columnWidth = right > 0 ? int(std::lround(w / 2.0)) : w;
    for (int column = 0; column < 2; ++column) {
        const int pages = column == 0 ? left : right;
        if (pages == 0)
            continue;
        const int height = int(std::lround(double(h) / pages));
        for (int i = 0; i < pages; ++i)
            rects.emplace_back(column * columnWidth, i * height, columnWidth, height);
    }
    return rects;
}

} // namespace zephlin
