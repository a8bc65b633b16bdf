/*
 * Splits one chat line into styled runs. parse starts the code state from the line style, then
 * walks the line word by word with wordend. applycode lets the word's leading code change m_state
 * and says how many characters it used, and addruns turns the rest into runs no wider than
 * MaxRunWidth. The run style is interned only when needed and kept in m_cachedstyle until a code
 * changes the state.
 */
#include "chattext/lineparser.h"

#include "chattext/palette.h"
#include "core/textcodes.h"

namespace zephlin {

namespace {
bool isdigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads one or two digits at `at`; the value, or -1 when there is no digit.
int readnumber(QStringView word, qsizetype& at) {
    // Reads two digits at most, so "123" gives 12 and leaves the 3 as text, while "4" and "04"
    // both give 4.
    if (at >= word.size() || !isdigit(word[at])) return -1;
    int number = word[at++].unicode() - '0';
    if (at < word.size() && isdigit(word[at])) number = number * 10 + (word[at++].unicode() - '0');
    return number;
}
} // namespace

bool istextcode(QChar c) {
    switch (c.unicode()) {
    case 0x02:
    case 0x03:
    case 0x0F:
    case 0x16:
    case 0x1F:
        return true;
    default:
        return false;
    }
}

// The word keeps its trailing space, so "hi there" splits into "hi " and "there", and a code ends
// a word just before itself. The < 0x20 test passes ordinary characters by without the switch.
qsizetype wordend(QStringView line, qsizetype start) {
    const qsizetype size = line.size();
    for (qsizetype i = start + 1; i < size; ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char(' ')) return i + 1;
        if (c.unicode() < 0x20 && istextcode(c)) return i;
    }
    return size;
}

const LineParser::CodeEntry LineParser::Codes[5] = {
    {CodeBold.unicode(), &LineParser::bold},
    {CodeUnderline.unicode(), &LineParser::underline},
    {CodeReverse.unicode(), &LineParser::reverse},
    {CodeColour.unicode(), &LineParser::colour},
    {CodePlain.unicode(), &LineParser::plain},
};

// Only the first character is checked, so a word uses at most one code. Any code drops the cached
// style so the next run is interned afresh. An ordinary word returns 0.
qsizetype LineParser::applycode(QStringView word) {
    for (const CodeEntry& entry : Codes)
        if (word.front().unicode() == entry.code) {
            m_cachedstyle = -1;
            return (this->*entry.apply)(word);
        }
    return 0;
}

qsizetype LineParser::bold(QStringView) {
    if (!m_look.ignoremircbold) m_state.run.bold = !m_state.run.bold;
    return 1;
}

qsizetype LineParser::underline(QStringView) {
    if (!m_look.ignoremircunderline) m_state.run.underline = !m_state.run.underline;
    return 1;
}

// Turning reverse on gives the text the look's background colour and the background the line's
// default colour. Turning it off restores the default text colour and hides the background through
// hasback.
qsizetype LineParser::reverse(QStringView) {
    if (m_look.ignoremircreverse) return 1;
    RunStyle& run = m_state.run;
    m_state.reverse = !m_state.reverse;
    if (m_state.reverse) {
        run.color = m_look.backcolor;
        run.background = m_state.defaultcolor;
        run.hasback = true;
    } else {
        run.color = m_state.defaultcolor;
        run.hasback = false;
    }
    return 1;
}

// Example: for a colour code followed by "8,2C", readnumber gives 8 and stops at the comma. The
// rest holds a comma, so 2 is read as the background and 4 is returned, which leaves "C" as the
// run text. A code with no digit restores the default text colour.
qsizetype LineParser::colour(QStringView word) {
    RunStyle& run = m_state.run;
    run.hasback = false;
    qsizetype at = 1;
    const int text = readnumber(word, at);
    if (text < 0) {
        run.color = m_state.defaultcolor;
        return at;
    }
    // An ignored or out-of-range number leaves the text colour as it is but still uses up its
    // digits.
    const auto textcolour = m_look.ignoremirctextcolor ? std::nullopt : mirccolor(text);
    if (!word.sliced(at).contains(QLatin1Char(','))) {
        if (textcolour) run.color = *textcolour;
        return at;
    }
    if (at < word.size() && word[at] == QLatin1Char(',')) ++at;
    if (textcolour) run.color = *textcolour;
    if (at < word.size() && word[at] == QLatin1Char(',')) ++at;
    const int back = readnumber(word, at);
    const auto backcolour = m_look.ignoremircbackcolor ? std::nullopt : mirccolor(back);
    if (backcolour) {
        run.background = *backcolour;
        run.hasback = true;
    }
    return at;
}

qsizetype LineParser::plain(QStringView) {
    resetstate();
    return 1;
}

void LineParser::resetstate() {
    RunStyle& run = m_state.run;
    run.fontname = m_linestyle.fontname;
    run.fontsize = m_linestyle.fontsize;
    run.bold = m_linestyle.bold;
    run.italic = m_linestyle.italic;
    run.underline = false;
    run.color = m_linestyle.color;
    run.background = 0;
    run.hasback = false;
    m_state.defaultcolor = m_linestyle.color;
    m_state.reverse = false;
}

quint16 LineParser::currentstyle() {
    if (m_cachedstyle < 0) m_cachedstyle = m_styles.intern(m_state.run);
    return quint16(m_cachedstyle);
}

LineParser::Prefix LineParser::fittingprefix(QStringView text, quint16 style) {
    // Widths grow with the prefix. Galloping first keeps a long line from
    // being measured whole for every piece cut off its front.
    const qsizetype limit = qMin(text.size(), MaxRunLength);
    Prefix good{1, m_styles.width(style, text.first(1))};
    qsizetype probe = 8;
    qsizetype bad = -1;
    // Example: if 25 characters fit, probes of 8 and 16 fit and 32 does not, so the halving below
    // narrows 16..32 to 25. A first character that is already too wide still gives length 1, so
    // addruns always moves on.
    while (good.length < limit) {
        probe = qMin(probe, limit);
        const int width = m_styles.width(style, text.first(probe));
        if (width > MaxRunWidth) {
            bad = probe;
            break;
        }
        good = Prefix{probe, width};
        probe *= 2;
    }
    while (bad > good.length + 1) {
        const qsizetype middle = (good.length + bad) / 2;
        const int width = m_styles.width(style, text.first(middle));
        if (width <= MaxRunWidth)
            good = Prefix{middle, width};
        else
            bad = middle;
    }
    const qsizetype at = good.length;
    // A cut between the halves of a surrogate pair moves back one. When that would leave nothing,
    // it moves forward past the pair instead, and the width is measured again.
    if (at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate()) {
        good.length = at > 1 ? at - 1 : at + 1;
        good.width = m_styles.width(style, text.first(good.length));
    }
    return good;
}

void LineParser::addruns(QStringView line, qsizetype offset, qsizetype length,
                         std::vector<ParsedRun>& runs) {
    const quint16 style = currentstyle();
    for (;;) {
        const QStringView text = line.sliced(offset, length);
        // Short pieces get a single whole measurement first; a lone character is kept even when
        // too wide.
        if (length <= ShortWord) {
            const int width = m_styles.width(style, text);
            if (width <= MaxRunWidth || length <= 1) {
                runs.push_back(ParsedRun{offset, length, style, width});
                return;
            }
        }
        const Prefix prefix = fittingprefix(text, style);
        runs.push_back(ParsedRun{offset, prefix.length, style, prefix.width});
        if (prefix.length >= length) return;
        offset += prefix.length;
        length -= prefix.length;
    }
}

void LineParser::parse(int style, QStringView line, std::vector<ParsedRun>& runs) {
    m_linestyle = m_look.linestyle(style);
    resetstate();
    m_cachedstyle = -1;
    // A code at the very end would style nothing, so it is dropped before splitting.
    if (!line.isEmpty() && istextcode(line.back())) line.chop(1);
    // An empty line still shows as an empty row.
    if (line.isEmpty()) runs.push_back(ParsedRun{0, 0, currentstyle(), 0});
    for (qsizetype start = 0; start < line.size();) {
        const qsizetype end = wordend(line, start);
        const qsizetype skip = applycode(line.sliced(start, end - start));
        addruns(line, start + skip, end - start - skip, runs);
        start = end;
    }
}

} // namespace zephlin
