#pragma once

#include "chattext/chatlook.h"

#include <QFont>
#include <QFontMetrics>
#include <QRgb>
#include <QString>
#include <QStringView>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zephlin {

// The look of one run. Runs hold an index into the shared table instead.
struct RunStyle {
    QString fontname;
    int fontsize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QRgb color = qRgb(0, 0, 0);
    QRgb background = qRgb(0, 0, 0);
    bool hasback = false;
    bool operator==(const RunStyle&) const = default;
};

// Interns run styles and their fonts, and measures words with a bounded
// cache. Widths are exact: a cached width is the font's own advance. Fonts
// and widths are shared by every table, since every chat uses the same few
// fonts and mostly the same words.
class StyleTable {
public:
    static constexpr int MaxStyles = 65535;
    static constexpr std::size_t MaxCachedWidths = 65536;

    StyleTable();
    ~StyleTable();
    StyleTable(const StyleTable&) = delete;
    StyleTable& operator=(const StyleTable&) = delete;

    // A full table hands back style 0 rather than failing.
    quint16 intern(const RunStyle& style);
    const RunStyle& style(quint16 index) const { return m_styles[index].style; }
    const QFont& font(quint16 index) const;
    const QFontMetrics& metrics(quint16 index) const;
    int width(quint16 index, QStringView text);
    int size() const { return int(m_styles.size()); }
    void clear();

    // The pixel height of "Hello" in a line style's font.
    static int lineheight(const LineStyle& style);
    static QFont makefont(const QString& name, int size, bool bold, bool italic, bool underline);

private:
    struct FontEntry {
        QFont font;
        std::unique_ptr<QFontMetrics> metrics;
    };
    struct StyleEntry {
        RunStyle style;
        quint32 font;
    };
    struct WidthKey {
        quint32 font;
        std::u16string text;
        bool operator==(const WidthKey&) const = default;
    };
    struct WidthLookup {
        quint32 font;
        std::u16string_view text;
    };
    struct WidthHash {
        using is_transparent = void;
        std::size_t operator()(const WidthKey& key) const { return hash(key.font, key.text); }
        std::size_t operator()(const WidthLookup& key) const { return hash(key.font, key.text); }
        static std::size_t hash(quint32 font, std::u16string_view text);
    };
    struct WidthEqual {
        using is_transparent = void;
        template <typename A, typename B> bool operator()(const A& a, const B& b) const {
            return a.font == b.font && std::u16string_view(a.text) == std::u16string_view(b.text);
        }
    };
    struct StyleHash {
        std::size_t operator()(const RunStyle& style) const;
    };
    quint32 internfont(const RunStyle& style);

    std::vector<StyleEntry> m_styles;
    std::unordered_map<RunStyle, quint16, StyleHash> m_index;
    using WidthCache = std::unordered_map<WidthKey, quint16, WidthHash, WidthEqual>;
    // Kept for the process's life: fonts must not outlive the application
    // object at exit, so these are never destroyed.
    static std::vector<FontEntry>& fonts();
    static WidthCache& widths();
};

} // namespace zephlin
