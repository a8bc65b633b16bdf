#pragma once

#include "chanlist/channelentry.h"

#include <QAbstractTableModel>

#include <vector>

namespace zephlin {

// One shown channel: the raw entry (shared with the raw list) and where
// its parts lie. seq is the arrival order, which breaks ties between
// entries equal but for letter case.
struct ChannelRow {
    QString raw;
    ChannelEntryParts parts;
    quint32 seq = 0;
    // The first eight letters folded, one byte each, most significant
    // first: most comparisons end here.
    quint64 prefix = 0;
};

quint64 sortPrefix(QStringView text);
ChannelRow makeChannelRow(const QString& raw, const ChannelEntryParts& parts, quint32 seq);

// Ordering without regard to ASCII letter case, then by arrival.
bool channelRowLess(const ChannelRow& a, const ChannelRow& b);
int compareIgnoringCase(QStringView a, QStringView b);

// The rows of `channellist`: "Channel", "Users", "Topic", sorted by the
// raw text. Rows come in batches so that a view hears of a batch once.
class ChannelListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ChannelColumn, UsersColumn, TopicColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void clear();
    // Sorts the batch and merges it in: one insertion and one layout change.
    void addBatch(std::vector<ChannelRow> batch);
    QString channelAt(int row) const;
    const ChannelRow& rowAt(int row) const { return m_rows[size_t(row)]; }

private:
    void mergeFromBack(size_t oldCount, std::vector<ChannelRow>& batch);

    std::vector<ChannelRow> m_rows;
};

} // namespace zephlin
