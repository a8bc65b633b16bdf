#pragma once

#include "chattext/chatlook.h"
#include "chattext/runstyles.h"

#include <QStringView>

#include <vector>

namespace zephlin {

// One run of a parsed line: a code-free stretch of the line's own text.
struct ParsedRun {
    qsizetype offset = 0;
    qsizetype length = 0;
    quint16 style = 0;
    int width = 0;
};

bool istextcode(QChar c);

// End of the word starting at `start`: its first character is taken as it is,
// then it runs to just before the next code or just after the next space.
qsizetype wordend(QStringView line, qsizetype start);

// Turns one line into runs. The code state starts from the line style and
// never carries over to the next line.
class LineParser {
public:
    static constexpr int MaxRunWidth = 80;
    // Runs store their length in 15 bits.
    static constexpr qsizetype MaxRunLength = 0x7FFF;
    // Words up to this length are measured whole first.
    static constexpr qsizetype ShortWord = 64;

    LineParser(StyleTable& styles, const ChatLook& look) : m_styles(styles), m_look(look) {}
    void parse(int style, QStringView line, std::vector<ParsedRun>& runs);

private:
    struct State {
        RunStyle run;
        QRgb defaultcolor = 0;
        bool reverse = false;
    };
    using CodeHandler = qsizetype (LineParser::*)(QStringView word);
    struct CodeEntry {
        char16_t code;
        CodeHandler apply;
    };
    static const CodeEntry Codes[5];

    qsizetype applycode(QStringView word);
    qsizetype bold(QStringView word);
    qsizetype underline(QStringView word);
    qsizetype reverse(QStringView word);
    qsizetype colour(QStringView word);
    qsizetype plain(QStringView word);
    void resetstate();
    quint16 currentstyle();
    void addruns(QStringView line, qsizetype offset, qsizetype length,
                 std::vector<ParsedRun>& runs);
    struct Prefix {
        qsizetype length;
        int width;
    };
    Prefix fittingprefix(QStringView text, quint16 style);

    StyleTable& m_styles;
    const ChatLook& m_look;
    LineStyle m_linestyle;
    State m_state;
    int m_cachedstyle = -1;
};

} // namespace zephlin
