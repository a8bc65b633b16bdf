#pragma once

#include "chanlist/adultwords.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace zephlin {

// Where the parts of one raw entry "channel users :topic" lie in its text,
// so rows keep the text alone and cut the parts when they are drawn.
struct ChannelEntryParts {
    int nameLength = 0; // the trimmed channel name from the start
    int usersStart = 0; // the trimmed user count text
    int usersLength = 0;
    int topicStart = 0; // after the first ":" of the rest
    int users = 0;
    bool usersNumber = false;

    QStringView name(const QString& raw) const { return QStringView(raw).left(nameLength); }
    QStringView usersText(const QString& raw) const {
        return QStringView(raw).mid(usersStart, usersLength);
    }
    QStringView topic(const QString& raw) const { return QStringView(raw).mid(topicStart); }
};

// Entries without a blank, or without ":" after it, have no parts.
std::optional<ChannelEntryParts> parseChannelEntry(const QString& raw);

// The tool bar's filters as they stand when an entry is tested.
struct ChannelFilter {
    static constexpr int LowestCount = 1;
    static constexpr int HighestCount = 5000;
    bool useKeyword = false;  // CheckBox7
    QString keyword;          // Edit1, trimmed
    int minUsers = 1;         // SpinEdit1
    int maxUsers = 500;       // SpinEdit3
    bool removeAdult = false; // smutcheck
};

// The entry filter, the same live and when re-filtering.
class ChannelEntryFilter {
public:
    ChannelEntryFilter() = default;
    explicit ChannelEntryFilter(const ChannelFilter& filter) : m_filter(filter) {}
    const ChannelFilter& filter() const { return m_filter; }
    void setFilter(const ChannelFilter& filter) { m_filter = filter; }
    // The parts when the entry passes.
    std::optional<ChannelEntryParts> test(const QString& raw) const;

private:
    ChannelFilter m_filter;
    AdultWordMatcher m_adult;
};

} // namespace zephlin
