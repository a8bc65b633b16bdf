/*
 * Keeps the channel rows sorted by raw text with ASCII case ignored, arrival order breaking ties,
 * and serves them as a three-column table model. Each row carries an 8-byte prefix of its folded
 * text, so most comparisons are one integer compare. A batch is sorted first. It is appended when
 * it falls wholly after the last row; otherwise it is merged in from the back, and persistent
 * indexes are moved to follow their rows.
 */
#include "chanlist/channellistmodel.h"

#include "core/textcodes.h"

#include <algorithm>

namespace zephlin {

namespace {
inline ushort foldAscii(ushort c) {
    return (c >= 'A' && c <= 'Z') ? ushort(c + ('a' - 'A')) : c;
}
} // namespace

int compareIgnoringCase(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    const QChar* x = a.data();
    const QChar* y = b.data();
    for (qsizetype i = 0; i < common; ++i) {
        // Equal characters skip the folding.
        if (x[i] == y[i]) continue;
        const ushort fx = foldAscii(x[i].unicode());
        const ushort fy = foldAscii(y[i].unicode());
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    // A text that is a prefix of the other sorts first: "#ab" before "#abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

quint64 sortPrefix(QStringView text) {
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        // Positions past the end count as 0, so shorter texts sort before their extensions, as in
        // compareIgnoringCase.
        const ushort c = i < text.size() ? foldAscii(text[i].unicode()) : 0;
        if (c >= 0xFF) {
            // From a letter past Latin-1 on, the full text decides.
            const int rest = int(8 - i) * 8;
            // E.g. a wide character at i = 6 leaves 16 bits filled with ones, so this prefix is
            // never below that of a text with the same first six bytes. A rest of 64 is handled
            // apart, since shifting a 64-bit value by 64 is undefined.
            return rest == 64 ? ~quint64(0) : (prefix << rest) | ((quint64(1) << rest) - 1);
        }
        prefix = (prefix << 8) | c;
    }
    return prefix;
}

ChannelRow makeChannelRow(const QString& raw, const ChannelEntryParts& parts, quint32 seq) {
    return ChannelRow{raw, parts, seq, sortPrefix(raw)};
}

bool channelRowLess(const ChannelRow& a, const ChannelRow& b) {
    // The prefix decides most pairs; equal prefixes fall to the full comparison, then to arrival
    // order.
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int order = compareIgnoringCase(a.raw, b.raw);
    return order != 0 ? order < 0 : a.seq < b.seq;
}

int ChannelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ChannelListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    // Only display text is given; other roles and out-of-range rows get an empty value.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return {};
    const ChannelRow& row = m_rows[size_t(index.row())];
    switch (index.column()) {
    case ChannelColumn:
        return row.parts.name(row.raw).toString();
    case UsersColumn:
        return row.parts.usersText(row.raw).toString();
    case TopicColumn:
        return stripCodes(row.parts.topic(row.raw).toString());
    default:
        return {};
    }
}

QVariant ChannelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QString captions[] = {QStringLiteral("Channel"), QStringLiteral("Users"),
                                       QStringLiteral("Topic")};
    return section >= 0 && section < ColumnCount ? captions[section] : QVariant();
}

Qt::ItemFlags ChannelListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void ChannelListModel::clear() {
    // An empty model skips the reset, so views keep their state.
    if (m_rows.empty()) return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ChannelListModel::addBatch(std::vector<ChannelRow> batch) {
    if (batch.empty()) return;
    std::sort(batch.begin(), batch.end(), channelRowLess);
    const size_t first = m_rows.size();
    // If the smallest new row is not below the current last row, the batch is simply appended.
    const bool inOrder = first == 0 || !channelRowLess(batch.front(), m_rows.back());
    beginInsertRows({}, int(first), int(first + batch.size()) - 1);
    if (inOrder)
        m_rows.insert(m_rows.end(), std::make_move_iterator(batch.begin()),
                      std::make_move_iterator(batch.end()));
    else
        m_rows.resize(first + batch.size());
    endInsertRows();
    if (inOrder) return;
    // Selections and the current row follow their channels to the new places.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<ChannelRow> kept;
    kept.reserve(size_t(before.size()));
    for (const QModelIndex& index : before)
        kept.push_back(size_t(index.row()) < first ? m_rows[size_t(index.row())] : ChannelRow());
    mergeFromBack(first, batch);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto found =
            std::lower_bound(m_rows.begin(), m_rows.end(), kept[size_t(i)], channelRowLess);
        after << index(int(found - m_rows.begin()), before[i].column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// The old rows are [0, oldCount), the space after them is free. Each new
// row finds its place by binary search, so a small batch into many rows
// costs few comparisons; the old rows behind it move up once.
void ChannelListModel::mergeFromBack(size_t oldCount, std::vector<ChannelRow>& batch) {
    size_t write = m_rows.size();
    size_t oldEnd = oldCount;
    // New rows go from largest to smallest into the free space at the back. E.g. old [a, c, e]
    // plus new [b, d]: e moves up and d lands before it, then c moves and b lands, giving [a, b,
    // c, d, e].
    for (size_t j = batch.size(); j-- > 0;) {
        const auto place = std::upper_bound(m_rows.begin(), m_rows.begin() + qsizetype(oldEnd),
                                            batch[j], channelRowLess);
        const size_t from = size_t(place - m_rows.begin());
        while (oldEnd > from)
            m_rows[--write] = std::move(m_rows[--oldEnd]);
        m_rows[--write] = std::move(batch[j]);
    }
}

QString ChannelListModel::channelAt(int row) const {
    // An out-of-range row gives an empty name.
    if (row < 0 || row >= rowCount()) return {};
    const ChannelRow& entry = m_rows[size_t(row)];
    return entry.parts.name(entry.raw).toString();
}

} // namespace zephlin
