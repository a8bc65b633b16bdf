/*
 * Turns a pointer position over a laid-out chat view into link data and selected text. runat finds
 * the visible run under a point, and buildtoken joins the neighbouring runs of one line into a
 * space-delimited token. classifytoken names the token's kind, and linkat chains these three,
 * adding the sender from sendernick for sound files. charat maps an x position to a character
 * index within a run, which selectedtext uses to copy a selection. All of this only reads the
 * ChatTextModel and the VisibleRange.
 */
#include "chattext/chatlinks.h"

#include <algorithm>

namespace zephlin {

namespace {
const QChar Space = QLatin1Char(' ');

// Trims only the space character, not tabs or other whitespace.
QString trimspaces(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == Space)
        ++start;
    while (end > start && text[end - 1] == Space)
        --end;
    return text.sliced(start, end - start);
}

struct Token {
    QString text;
    qsizetype first = -1;
    qsizetype last = -1;
};

Token buildtoken(const ChatTextModel& model, const VisibleRange& visible, qsizetype hit) {
    // The token starts as the hit run alone. Runs are added forward and then backward, never
    // across a line start and never outside the visible runs.
    Token token{model.runtext(hit), hit, hit};
    if (!token.text.endsWith(Space)) {
        for (qsizetype i = hit + 1; i <= visible.lastrun && !model.run(i).linestart(); ++i) {
            const QString text = model.runtext(i);
            const qsizetype space = text.indexOf(Space);
            if (space >= 0 && space != text.size() - 1) break;
            token.text += text;
            token.last = i;
            if (space >= 0) break;
        }
    }
    // Runs without a space are prepended. A run whose first space is its last character ends the
    // token and is left out, so a preceding "see " is dropped. A run with an earlier space is
    // prepended and then the scan stops.
    while (!model.run(token.first).linestart() && token.first > visible.firstrun) {
        const QString text = model.runtext(token.first - 1);
        const qsizetype space = text.indexOf(Space);
        if (space >= 0) {
            if (space != text.size() - 1) {
                token.text.prepend(text);
                --token.first;
            }
            break;
        }
        token.text.prepend(text);
        --token.first;
    }
    token.text = trimspaces(token.text);
    return token;
}

// The sender of the line holding `hit`: its first word without the brackets.
QString sendernick(const ChatTextModel& model, const VisibleRange& visible, qsizetype hit) {
    qsizetype start = hit;
    // Walks back to the run that starts the hit's line. If that start lies above the visible runs,
    // there is no sender.
    while (start >= visible.firstrun && !model.run(start).linestart())
        --start;
    if (start < visible.firstrun) return QString();
    const qsizetype line = model.lineofrun(start);
    // The line ends at the next line's first run, or at the last run overall, not at the end of
    // the visible range.
    const qsizetype end =
        line + 1 < model.linecount() ? model.line(line + 1).firstrun : model.runcount();
    QString word;
    for (qsizetype i = start; i < end; ++i) {
        // Passing the line index spares runtext a binary search for every run.
        const QString text = model.runtext(i, line);
        word += text;
        if (text.contains(Space)) break;
    }
    word = trimspaces(word);
    // The first and last characters are dropped, so "<bob> " gives "bob"; a word of two characters
    // or fewer gives nothing.
    return word.size() > 2 ? word.sliced(1, word.size() - 2) : QString();
}

bool containsany(const QString& text, std::initializer_list<const char*> parts,
                 Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return text.contains(QLatin1String(part), cs); });
}
} // namespace

QString linkkindname(LinkKind kind) {
    // Indexed by the enum's order, so None gives an empty name.
    static const QString names[] = {QString(), QStringLiteral("web"), QStringLiteral("channel"),
                                    QStringLiteral("wav"), QStringLiteral("nick")};
    return names[int(kind)];
}

qsizetype runat(const ChatTextModel& model, const VisibleRange& visible, QPoint point,
                int leftinset, int rightinset) {
    if (visible.empty()) return -1;
    for (qsizetype r = visible.toprow; r <= visible.bottomrow; ++r) {
        const int top = model.screeny(r, visible.toprow);
        // Both edges are excluded, so a point exactly on a row's top or bottom hits nothing. Only
        // the first row whose span holds y is searched, and a miss on x there returns -1.
        if (!(point.y() > top && point.y() < top + model.rowheight(r))) continue;
        for (qsizetype i = model.row(r).firstrun; i < model.rowend(r); ++i) {
            const tword& word = model.run(i);
            if (point.x() > word.x + leftinset && point.x() < word.x + word.width - rightinset)
                return i;
        }
        return -1;
    }
    return -1;
}

ChatLink classifytoken(const QString& token) {
    ChatLink link;
    // The checks run in this order, so a token with a web prefix counts as web even if it also
    // holds '#' or a sound extension.
    if (containsany(token, {"www.", "http://", "ftp://"})) {
        link.kind = LinkKind::Web;
        link.target = token;
    } else if (token.startsWith(QLatin1Char('#')) || token.startsWith(QLatin1String("@#")) ||
               token.startsWith(QLatin1String("+#"))) {
        link.kind = LinkKind::Channel;
        // A leading '@' or '+' before the '#' is dropped, so "@#chat" targets "#chat".
        link.target = token.front() == QLatin1Char('#') ? token : token.sliced(1);
    } else if (containsany(token, {".wav", ".mid", ".mp2", ".mp3"}, Qt::CaseInsensitive)) {
        link.kind = LinkKind::Wav;
        link.target = token;
    } else if (token.startsWith(QLatin1Char('<')) && token.size() > 2 &&
               token.indexOf(QLatin1Char('>')) == token.size() - 1) {
        link.kind = LinkKind::Nick;
        link.target = token.sliced(1, token.size() - 2);
    }
    return link;
}

ChatLink linkat(const ChatTextModel& model, const VisibleRange& visible, QPoint point) {
    // Insets of 3 on the left and 5 on the right shrink each run's hit box.
    const qsizetype hit = runat(model, visible, point, 3, 5);
    if (hit < 0) return ChatLink{};
    const Token token = buildtoken(model, visible, hit);
    ChatLink link = classifytoken(token.text);
    if (link.kind == LinkKind::Wav) {
        const QString nick = sendernick(model, visible, hit);
        if (nick.isEmpty()) return ChatLink{};
        // The sender and the file are joined by the 0x01 character. A sound token with no sender
        // is not a link.
        link.target = nick + QChar(0x01) + token.text;
    }
    // The token's runs are reported only when there is a link.
    if (link.islink()) {
        link.firstrun = token.first;
        link.lastrun = token.last;
    }
    return link;
}

qsizetype charat(const ChatTextModel& model, qsizetype run, int x) {
    const tword& word = model.run(run);
    const QString text = model.runtext(run);
    const QFontMetrics& metrics = model.styles().metrics(word.style);
    // Measures ever longer prefixes and returns one less than the first prefix length that passes
    // x. With 6-pixel characters, a run at x 10 and a point at x 20, the two-character prefix ends
    // at 22 > 20, giving index 1.
    for (qsizetype i = 1; i < text.size(); ++i)
        if (word.x + metrics.horizontalAdvance(text.first(i)) > x) return i - 1;
    // A point past the end gives the last index; an empty run gives 0.
    return qMax<qsizetype>(text.size() - 1, 0);
}

QString selectedtext(const ChatTextModel& model, qsizetype anchor, int anchorx, qsizetype current,
                     int currentx) {
    if (anchor < 0 || current < 0 || anchor >= model.runcount()) return QString();
    // current is clamped to the range from the anchor to the last run, so a pointer before the
    // anchor selects within the anchor's run only.
    current = std::clamp(current, anchor, model.runcount() - 1);
    if (anchor == current) {
        const qsizetype a = charat(model, anchor, anchorx);
        const qsizetype b = charat(model, anchor, currentx);
        // Within one run both ends are inclusive, whichever x is larger.
        return model.runtext(anchor).mid(qMin(a, b), qAbs(b - a) + 1);
    }
    QString text = model.runtext(anchor).mid(charat(model, anchor, anchorx));
    for (qsizetype i = anchor + 1; i <= current; ++i) {
        // Each run after the anchor that starts a line gets CR LF before it. The last run is cut
        // after the character under currentx.
        if (model.run(i).linestart()) text += QLatin1String("\r\n");
        const QString runtext = model.runtext(i);
        text += i == current ? runtext.first(qMin(charat(model, i, currentx) + 1, runtext.size()))
                             : runtext;
    }
    return text;
}

} // namespace zephlin
