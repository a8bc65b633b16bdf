/*
 * Stores chat lines compactly and lays them out as rows for a view. TextStore packs each line's
 * text into shared byte blocks, as Latin-1 when every character fits and as UTF-16 otherwise,
 * addressed by a 64-bit block-and-offset handle. ChatTextModel parses each added line into runs,
 * wraps them into rows between the margins, and keeps runs, lines and rows in block lists.
 * Dropping old lines advances base counters, so stored absolute numbers stay consistent, and the
 * lookups binary-search rows and lines by run index or by y.
 */
#include "chattext/chattextmodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zephlin {

namespace {
bool fitslatin1(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

int scaled(int thousandths, int size) {
    return int(std::lround(double(thousandths) * double(size) / 1000.0));
}

qint16 clampx(int x) {
    return qint16(std::clamp(x, int(std::numeric_limits<qint16>::min()),
                             int(std::numeric_limits<qint16>::max())));
}
} // namespace

quint64 TextStore::add(QStringView text, bool& wide) {
    // Latin-1 text takes one byte per character; anything else is copied as raw UTF-16 at two
    // bytes each.
    wide = !fitslatin1(text);
    const auto bytes = std::size_t(text.size()) * (wide ? 2 : 1);
    // A new block starts when the last one lacks room. It reserves at least BlockBytes, or more
    // for a longer text, so one text never spans two blocks.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < bytes) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(bytes, std::size_t(BlockBytes)));
    }
    std::vector<char>& block = m_blocks.back();
    // The high 32 bits hold the block's absolute number, which stays valid after earlier blocks
    // are dropped; the low 32 bits hold the byte offset inside that block.
    const quint64 at =
        ((m_firstblock + quint64(m_blocks.size() - 1)) << 32) | quint64(block.size());
    if (wide) {
        const auto* data = reinterpret_cast<const char*>(text.utf16());
        block.insert(block.end(), data, data + bytes);
    } else {
        for (const QChar c : text)
            block.push_back(char(c.unicode()));
    }
    return at;
}

QString TextStore::text(quint64 at, bool wide, qsizetype offset, qsizetype length) const {
    const std::vector<char>& block = m_blocks[std::size_t((at >> 32) - m_firstblock)];
    const std::size_t start = std::size_t(at & 0xFFFFFFFFu);
    // offset and length count characters; for wide text the byte offset is doubled.
    if (!wide) return QString::fromLatin1(block.data() + start + std::size_t(offset), length);
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), block.data() + start + std::size_t(offset) * 2,
                std::size_t(length) * 2);
    return text;
}

void TextStore::dropbefore(quint64 at) {
    const quint64 first = at >> 32;
    // Frees every block numbered below the handle's block. The block that holds `at` stays, since
    // other text in it may still be in use.
    while (m_firstblock < first && !m_blocks.empty()) {
        m_blocks.pop_front();
        ++m_firstblock;
    }
}

void TextStore::clear() {
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    // Block numbering restarts at 0.
    m_firstblock = 0;
}

std::size_t TextStore::memoryUsed() const {
    // Counts each block's capacity, not just the bytes written into it.
    std::size_t used = m_blocks.size() * sizeof(std::vector<char>);
    for (const auto& block : m_blocks)
        used += block.capacity();
    return used;
}

ChatTextModel::ChatTextModel() : m_parser(m_styles, m_look) {
    setlook(m_look);
    setviewsize(m_viewsize, false);
}

void ChatTextModel::setlook(const ChatLook& look) {
    m_look = look;
    for (int style = 0; style < int(m_heights.size()); ++style)
        m_heights[std::size_t(style)] = StyleTable::lineheight(m_look.linestyle(style));
}

int ChatTextModel::lineheight(int style) const {
    if (style < 0 || style >= int(m_heights.size())) return 0;
    return m_heights[std::size_t(style)];
}

void ChatTextModel::setviewsize(QSize size, bool scrollbar) {
    m_viewsize = size;
    m_scrollbar = scrollbar;
    // The text width leaves room for the scrollbar. Margins are thousandths of the size, so with
    // width 400 and textscalex1 5 the left margin is round(5*400/1000) = 2.
    const int width = size.width() - (scrollbar ? ScrollBarAllowance : 0);
    const Margins margins{scaled(m_look.textscalex1, width), scaled(m_look.textscalex2, width),
                          scaled(m_look.textscaley1, size.height()),
                          scaled(m_look.textscaley2, size.height())};
    // Lines are placed again only when a horizontal margin moves; the top and bottom margins
    // affect only the drawn y.
    const bool moved = margins.left != m_margins.left || margins.right != m_margins.right;
    m_margins = margins;
    if (moved) placefrom(0);
}

qsizetype ChatTextModel::addline(int style, QStringView text) {
    m_parsed.clear();
    m_parser.parse(style, text, m_parsed);
    // Text that parses into no runs adds nothing and returns -1.
    if (m_parsed.empty()) return -1;
    ChatLine line;
    // Only the text up to the end of the last run is stored.
    line.text = m_text.add(text.first(m_parsed.back().offset + m_parsed.back().length), line.wide);
    // firstrun is an absolute run number that includes the runs already dropped from the front.
    line.firstrun = quint32(m_runbase + qint64(m_runs.size()));
    line.height = quint16(qBound(0, lineheight(style), 0xFFFF));
    line.style = quint8(qBound(0, style, 255));
    for (const ParsedRun& parsed : m_parsed) {
        tword word;
        word.offset = quint32(parsed.offset);
        word.lengthbits = quint16(parsed.length);
        word.style = parsed.style;
        word.width = quint16(qMin(parsed.width, 0xFFFF));
        m_runs.push_back(word);
    }
    // The line's first run carries the line-start flag that the link and selection code tests.
    m_runs[m_runs.size() - m_parsed.size()].lengthbits |= tword::LineStartBit;
    m_lines.push_back(line);
    // The row count before placing the line is the index of the line's first row.
    qsizetype firstrow = rowcount();
    placeline(linecount() - 1);
    if (m_maxlines > 0 && linecount() > m_maxlines) {
        const qsizetype before = rowcount();
        dropfront(linecount() - m_maxlines);
        // If trimming to maxlines drops rows, the returned row shifts down by the same count: 10
        // rows before and 3 dropped gives 7.
        firstrow -= before - rowcount();
    }
    return firstrow;
}

void ChatTextModel::setmaxlines(qsizetype maxlines) {
    m_maxlines = qMax<qsizetype>(maxlines, 0);
    // A limit of zero or less means no limit. Lowering the limit trims the lines at once.
    if (m_maxlines > 0 && linecount() > m_maxlines) dropfront(linecount() - m_maxlines);
}

void ChatTextModel::dropfront(qsizetype lines) {
    if (lines <= 0) return;
    if (lines >= linecount()) {
        // Nothing is left: as a clear, but the counters run on.
        const qint64 runs = runcount(), rows = rowcount();
        m_runs.clear();
        m_lines.clear();
        m_rows.clear();
        m_text.clear();
        m_runbase += runs;
        m_linebase += lines;
        m_rowsdropped += rows;
        // The next line's y continues below the last row that was placed.
        m_ybase = m_y + m_height;
        return;
    }
    // line(lines) is the first line that stays, and its first run and its row mark how much of
    // each list is dropped.
    const ChatLine first = line(lines);
    const qsizetype row = rowofrun(first.firstrun);
    m_ybase += this->row(row).y;
    // Frees the text blocks before the first kept line's block; that block may still hold dropped
    // text.
    m_text.dropbefore(first.text);
    m_runs.drop_front(std::size_t(first.firstrun));
    m_rows.drop_front(std::size_t(row));
    m_lines.drop_front(std::size_t(lines));
    m_runbase += first.firstrun;
    m_linebase += lines;
    m_rowsdropped += row;
}

void ChatTextModel::clear() {
    // m_clears counts clears and, unlike the bases, is not reset.
    ++m_clears;
    m_runbase = m_linebase = m_ybase = 0;
    m_runs.clear();
    m_lines.clear();
    m_rows.clear();
    m_text.clear();
    m_styles.clear();
    m_x = m_margins.left;
    m_y = 0;
    m_height = 0;
    // Reapplying the view size recomputes the margins; with no lines there is nothing to place.
    setviewsize(m_viewsize, m_scrollbar);
}

void ChatTextModel::placefrom(qsizetype first) {
    // Starting from 0 resets the pen position and all rows before every line is placed again.
    if (first == 0) {
        m_rows.clear();
        m_x = m_margins.left;
        m_y = 0;
        m_ybase = 0;
        m_height = 0;
    }
    for (qsizetype index = first; index < linecount(); ++index)
        placeline(index);
}

void ChatTextModel::placeline(qsizetype index) {
    const ChatLine chatline = line(index);
    const qsizetype end =
        index + 1 < linecount() ? qsizetype(line(index + 1).firstrun) : runcount();
    for (qsizetype i = chatline.firstrun; i < end; ++i) {
        tword& word = m_runs[std::size_t(i)];
        // A line's first run always opens a row, and a later run opens one when it would pass the
        // right margin. Runs are never split, so a run wider than the text area sits alone and
        // overhangs.
        const bool newrow = i == qsizetype(chatline.firstrun) || m_x + word.width > m_margins.right;
        if (newrow) {
            // Wrapped rows are indented by WrapIndent. With margins 2 to 398 and runs 200, 150 and
            // 100 wide, the third run starts a new row at 2 + WrapIndent because 352 + 100 > 398.
            m_x = m_margins.left + (i == qsizetype(chatline.firstrun) ? 0 : WrapIndent);
            // The new row sits below the previous one by the height of the last line placed.
            m_y += m_height;
            m_rows.push_back(ChatRow{quint32(m_runbase + i), quint32(m_linebase + index), m_y});
        }
        // x is clamped to the qint16 range that the run stores.
        word.x = clampx(m_x);
        m_x += word.width;
        m_height = chatline.height;
    }
}

QString ChatTextModel::runtext(qsizetype index) const {
    return runtext(index, lineofrun(index));
}

// Taking the line index as an argument skips the binary search in lineofrun.
QString ChatTextModel::runtext(qsizetype index, qsizetype lineindex) const {
    const ChatLine& chatline = m_lines[std::size_t(lineindex)];
    const tword& word = run(index);
    return m_text.text(chatline.text, chatline.wide, word.offset, word.length());
}

qsizetype ChatTextModel::lineofrun(qsizetype runindex) const {
    // Finds the last line whose first run is at or before runindex; with no lines it returns 0.
    qsizetype low = 0, high = linecount() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (qsizetype(line(middle).firstrun) <= runindex)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

qsizetype ChatTextModel::rowend(qsizetype index) const {
    return index + 1 < rowcount() ? qsizetype(row(index + 1).firstrun) : runcount();
}

qsizetype ChatTextModel::rowofrun(qsizetype runindex) const {
    qsizetype low = 0, high = lastrow();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (qsizetype(row(middle).firstrun) <= runindex)
            low = middle;
        else
            high = middle - 1;
    }
    // The same search over rows, returning -1 when high starts below 0.
    return high < 0 ? -1 : low;
}

qsizetype ChatTextModel::rowaty(qint64 y) const {
    qsizetype low = 0, high = rowcount();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        // Finds the first row whose bottom lies below y, or rowcount() when y is past every row.
        if (row(middle).y + rowheight(middle) <= y)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int ChatTextModel::screeny(qsizetype rowindex, qsizetype toprow) const {
    // Screen y is the offset from the top row plus the top margin.
    return int(row(rowindex).y - row(toprow).y) + m_margins.top;
}

VisibleRange ChatTextModel::visiblefrom(qsizetype toprow) const {
    VisibleRange range;
    if (toprow < 0 || toprow >= rowcount()) return range;
    const qint64 limit = row(toprow).y + textheight();
    qsizetype last = toprow - 1;
    // Takes rows while each one's bottom stays within textheight of the top row's y. A top row
    // taller than the text area gives an empty range.
    while (last + 1 < rowcount() && row(last + 1).y + rowheight(last + 1) <= limit)
        ++last;
    if (last < toprow) return range;
    range.toprow = toprow;
    range.bottomrow = last;
    range.firstrun = row(toprow).firstrun;
    range.lastrun = rowend(last) - 1;
    return range;
}

qsizetype ChatTextModel::toprowfor(qsizetype bottomrow) const {
    if (bottomrow < 0) return -1;
    // Finds the earliest row whose y is at least bottomrow's bottom minus textheight, so every row
    // from it down to bottomrow fits.
    const qint64 top = row(bottomrow).y + rowheight(bottomrow) - textheight();
    qsizetype low = 0, high = bottomrow;
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (row(middle).y < top)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool ChatTextModel::fitsfromtop() const {
    // True when all rows fit in the text area without scrolling.
    return rowcount() == 0 || row(lastrow()).y + rowheight(lastrow()) <= textheight();
}

std::size_t ChatTextModel::memoryUsed() const {
    return m_runs.memoryUsed() + m_lines.memoryUsed() + m_rows.memoryUsed() + m_text.memoryUsed();
}

} // namespace zephlin
