/*
 * Interns run styles into per-table indexes and their fonts into a process-wide font list, and
 * measures text through a process-wide width cache. intern finds a style in m_index or appends it
 * along with the font index that internfont finds or creates. font, metrics and width then go from
 * a style index to its font entry. Every width is clamped to 65535 so it fits the cache's 16-bit
 * values.
 */
#include "chattext/runstyles.h"

#include <QHashSeed>
#include <cstring>

#include <QHashFunctions>

namespace zephlin {

namespace {
// Runs wider than this never reach the cache anyway, so it bounds the keys.
constexpr std::size_t MaxCachedWordLength = 64;
constexpr int MaxWidth = 65535;
} // namespace

std::size_t StyleTable::WidthHash::hash(quint32 font, std::u16string_view text) {
    // A quick multiply-mix with the process's random seed: words are short,
    // and a seeded hash keeps crafted collisions from piling up in a chain.
    static const quint64 seed = quint64(QHashSeed::globalSeed());
    // Font and length go into the start value, so the same text in two fonts hashes apart. Four
    // UTF-16 units are mixed per 64-bit step, and any left over are mixed one at a time.
    quint64 h = seed ^ (quint64(font) << 32) ^ text.size();
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        quint64 word;
        std::memcpy(&word, text.data() + i, sizeof word);
        h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    for (; i < text.size(); ++i)
        h = (h ^ text[i]) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBULL;
    return std::size_t(h ^ (h >> 32));
}

std::vector<StyleTable::FontEntry>& StyleTable::fonts() {
    static auto* entries = new std::vector<FontEntry>;
    return *entries;
}

StyleTable::WidthCache& StyleTable::widths() {
    static auto* cache = new WidthCache;
    return *cache;
}

StyleTable::StyleTable() {
    installFontSubstitutions();
}

StyleTable::~StyleTable() = default;

QFont StyleTable::makefont(const QString& name, int size, bool bold, bool italic, bool underline) {
    QFont font(name);
    font.setPointSize(size > 0 ? size : 1);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // Latin text needs no shaping; scripts that do still get it. Chat text
    // is measured word by word, and this makes measuring and drawing cheap
    // while both stay the same.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

int StyleTable::lineheight(const LineStyle& style) {
    if (style.fontname.isEmpty()) return 0;
    installFontSubstitutions();
    const QFont font = makefont(style.fontname, style.fontsize, style.bold, style.italic, false);
    return QFontMetrics(font).height();
}

quint32 StyleTable::internfont(const RunStyle& style) {
    std::vector<FontEntry>& m_fonts = fonts();
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        const QFont& font = m_fonts[i].font;
        // The size is compared as qMax(fontsize, 1) to match the clamp in makefont, so a style
        // with size 0 reuses the size-1 font.
        if (font.family() == style.fontname && font.pointSize() == qMax(style.fontsize, 1) &&
            font.bold() == style.bold && font.italic() == style.italic &&
            font.underline() == style.underline)
            return quint32(i);
    }
    FontEntry entry;
    entry.font =
        makefont(style.fontname, style.fontsize, style.bold, style.italic, style.underline);
    // The metrics live behind a pointer, so references handed out by metrics() keep pointing at
    // them when m_fonts grows.
    entry.metrics = std::make_unique<QFontMetrics>(entry.font);
    m_fonts.push_back(std::move(entry));
    return quint32(m_fonts.size() - 1);
}

std::size_t StyleTable::StyleHash::operator()(const RunStyle& style) const {
    // Hashes every field that operator== compares, so equal styles land in the same bucket.
    return qHashMulti(0, style.fontname, style.fontsize, style.bold, style.italic, style.underline,
                      style.color, style.background, style.hasback);
}

quint16 StyleTable::intern(const RunStyle& style) {
    const auto found = m_index.find(style);
    if (found != m_index.end()) return found->second;
    // At most 65535 entries are stored, so every index fits in quint16.
    if (int(m_styles.size()) >= MaxStyles) return 0;
    m_styles.push_back(StyleEntry{style, internfont(style)});
    const auto index = quint16(m_styles.size() - 1);
    m_index.emplace(style, index);
    return index;
}

const QFont& StyleTable::font(quint16 index) const {
    return fonts()[m_styles[index].font].font;
}

const QFontMetrics& StyleTable::metrics(quint16 index) const {
    return *fonts()[m_styles[index].font].metrics;
}

int StyleTable::width(quint16 index, QStringView text) {
    if (text.isEmpty()) return 0;
    const quint32 font = m_styles[index].font;
    const QFontMetrics& metrics = *fonts()[font].metrics;
    WidthCache& m_widths = widths();
    // Longer text bypasses the cache and is measured on every call.
    if (std::size_t(text.size()) > MaxCachedWordLength)
        return qMin(metrics.horizontalAdvance(text.toString()), MaxWidth);
    const std::u16string_view view(text.utf16(), std::size_t(text.size()));
    // The lookup uses a view of the caller's text, so a hit copies no string.
    const auto found = m_widths.find(WidthLookup{font, view});
    if (found != m_widths.end()) return found->second;
    const int width = qMin(metrics.horizontalAdvance(text.toString()), MaxWidth);
    // When the cache is full it is emptied at once rather than losing single entries; every table
    // shares it.
    if (m_widths.size() >= MaxCachedWidths) m_widths.clear();
    m_widths.emplace(WidthKey{font, std::u16string(view)}, quint16(width));
    return width;
}

// Only this table's styles go. The shared fonts and cached widths stay, so font indexes held
// elsewhere remain valid.
void StyleTable::clear() {
    m_styles.clear();
    m_index.clear();
}

} // namespace zephlin
