#pragma once

#include "chattext/blocklist.h"
#include "chattext/chatlook.h"
#include "chattext/lineparser.h"
#include "chattext/runstyles.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>

namespace zephlin {

// One styled run of chat text. Kept small: the style is an index into the
// shared table, the text an offset and length into its line's text, and the
// row and top edge come from the row index.
struct tword {
    static constexpr quint16 LineStartBit = 0x8000;
    quint32 offset = 0; // into its line's text
    quint16 lengthbits = 0;
    quint16 style = 0;
    qint16 x = 0;
    quint16 width = 0;

    qsizetype length() const { return lengthbits & ~LineStartBit; }
    bool linestart() const { return lengthbits & LineStartBit; }
};
static_assert(sizeof(tword) == 12);

// One line handed to addline.
struct ChatLine {
    quint64 text = 0;     // where its text is kept
    quint32 firstrun = 0; // index of its first run (stored counting dropped runs)
    quint16 height = 0;   // line height of its style when it was added
    quint8 style = 0;
    bool wide = false; // kept as UTF-16 rather than Latin-1
};

// One display row: where it starts and its top edge (stored counting
// dropped lines and runs; the model hands them out counted from its first).
struct ChatRow {
    quint32 firstrun = 0;
    quint32 line = 0;
    qint64 y = 0;
};

struct Margins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Rows and runs drawn when a given row is at the top (-1 when none).
struct VisibleRange {
    qsizetype toprow = -1;
    qsizetype bottomrow = -1;
    qsizetype firstrun = -1;
    qsizetype lastrun = -1;
    bool empty() const { return firstrun < 0; }
};

// Line texts in big blocks, Latin-1 where the line allows it.
class TextStore {
public:
    quint64 add(QStringView text, bool& wide);
    QString text(quint64 at, bool wide, qsizetype offset, qsizetype length) const;
    // Frees the blocks wholly before the text at `at`.
    void dropbefore(quint64 at);
    void clear();
    std::size_t memoryUsed() const;

private:
    static constexpr qsizetype BlockBytes = 256 * 1024;
    std::deque<std::vector<char>> m_blocks;
    quint64 m_firstblock = 0; // number of the first kept block
};

// The text of one chat view: its runs, laid out in rows inside margins.
// No widgets; the painting view keeps one and asks it where things are.
class ChatTextModel {
public:
    static constexpr int WrapIndent = 10;
    static constexpr int ScrollBarAllowance = 12;

    ChatTextModel();

    void setlook(const ChatLook& look);
    const ChatLook& look() const { return m_look; }
    int lineheight(int style) const;

    // Margins follow the view size; everything is placed again when they change.
    void setviewsize(QSize size, bool scrollbar);
    QSize viewsize() const { return m_viewsize; }
    const Margins& margins() const { return m_margins; }
    int textheight() const { return m_margins.bottom - m_margins.top; }

    // Parses, appends and places one line. Returns the index of its first row,
    // or -1 for a line without runs. Past `maxlines` the oldest line goes.
    qsizetype addline(int style, QStringView text);
    void clear();

    // Lines kept at most; 0 keeps every line.
    void setmaxlines(qsizetype maxlines);
    qsizetype maxlines() const { return m_maxlines; }
    // Drops the oldest lines, their rows and runs; indexes of what is kept
    // move down by what went.
    void dropfront(qsizetype lines);
    // Counters a view compares with what it saw, to catch up with changes
    // made behind its back.
    qint64 droppedruns() const { return m_runbase; }
    qint64 droppedrows() const { return m_rowsdropped; }
    quint64 clearcount() const { return m_clears; }

    qsizetype runcount() const { return qsizetype(m_runs.size()); }
    const tword& run(qsizetype index) const { return m_runs[std::size_t(index)]; }
    const RunStyle& runstyle(qsizetype index) const { return m_styles.style(run(index).style); }
    const StyleTable& styles() const { return m_styles; }
    QString runtext(qsizetype index) const;
    QString runtext(qsizetype index, qsizetype line) const;
    qsizetype linecount() const { return qsizetype(m_lines.size()); }
    ChatLine line(qsizetype index) const {
        ChatLine kept = m_lines[std::size_t(index)];
        kept.firstrun -= quint32(m_runbase);
        return kept;
    }
    qsizetype lineofrun(qsizetype run) const;

    qsizetype rowcount() const { return qsizetype(m_rows.size()); }
    qsizetype lastrow() const { return rowcount() - 1; }
    ChatRow row(qsizetype index) const {
        ChatRow kept = m_rows[std::size_t(index)];
        kept.firstrun -= quint32(m_runbase);
        kept.line -= quint32(m_linebase);
        kept.y -= m_ybase;
        return kept;
    }
    qsizetype rowend(qsizetype row) const;
    int rowheight(qsizetype row) const {
        return m_lines[std::size_t(quint32(m_rows[std::size_t(row)].line - quint32(m_linebase)))]
            .height;
    }
    qsizetype rowofrun(qsizetype run) const;
    // The first row whose bottom lies below `y`, counted from row 0's top.
    qsizetype rowaty(qint64 y) const;

    // Where a row is drawn when `toprow` is at the top of the text area.
    int screeny(qsizetype row, qsizetype toprow) const;
    VisibleRange visiblefrom(qsizetype toprow) const;
    // The top row that puts `bottomrow` at the bottom of the text area.
    qsizetype toprowfor(qsizetype bottomrow) const;
    bool fitsfromtop() const;

    std::size_t memoryUsed() const;

private:
    void placefrom(qsizetype line);
    void placeline(qsizetype line);

    ChatLook m_look;
    std::array<int, 3> m_heights{};
    StyleTable m_styles;
    LineParser m_parser;
    std::vector<ParsedRun> m_parsed;
    TextStore m_text;
    BlockList<tword> m_runs;
    BlockList<ChatLine> m_lines;
    BlockList<ChatRow> m_rows;
    QSize m_viewsize{600, 600};
    bool m_scrollbar = false;
    Margins m_margins;
    // Placement state after the last run.
    int m_x = 0;
    qint64 m_y = 0;
    int m_height = 0;
    // What went from the front: stored indexes count from these.
    qint64 m_runbase = 0;
    qint64 m_linebase = 0;
    qint64 m_ybase = 0;
    qint64 m_rowsdropped = 0;
    qsizetype m_maxlines = 0;
    quint64 m_clears = 0;
};

} // namespace zephlin
