#include "chanlist/channelentry.h"

namespace zephlin {

namespace {
bool isBlank(QChar c) {
    return c.unicode() <= ' ';
}

// Trims [start, end) as QString::trimmed would and returns the new bounds.
std::pair<int, int> trimmedRange(const QString& text, int start, int end) {
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return {start, end};
}
} // namespace

std::optional<ChannelEntryParts> parseChannelEntry(const QString& raw) {
    const int blank = int(raw.indexOf(u' '));
    if (blank < 0) return std::nullopt;
    const int colon = int(raw.indexOf(u':', blank + 1));
    if (colon < 0) return std::nullopt;
    ChannelEntryParts parts;
    const auto [nameStart, nameEnd] = trimmedRange(raw, 0, blank);
    // A name with blanks before it would not start the row; such entries
    // come from no server and simply fail the length rule.
    parts.nameLength = nameStart == 0 ? nameEnd : 0;
    const auto [usersStart, usersEnd] = trimmedRange(raw, blank + 1, colon);
    parts.usersStart = usersStart;
    parts.usersLength = usersEnd - usersStart;
    parts.users = parts.usersText(raw).toInt(&parts.usersNumber);
    parts.topicStart = colon + 1;
    return parts;
}

std::optional<ChannelEntryParts> ChannelEntryFilter::test(const QString& raw) const {
    if (m_filter.useKeyword && !raw.contains(m_filter.keyword)) return std::nullopt;
    std::optional<ChannelEntryParts> parts = parseChannelEntry(raw);
    if (!parts || parts->nameLength < 2 || !parts->usersNumber) return std::nullopt;
    if (parts->users < m_filter.minUsers || parts->users > m_filter.maxUsers) return std::nullopt;
    if (m_filter.removeAdult && m_adult.matches(raw)) return std::nullopt;
    return parts;
}

} // namespace zephlin
