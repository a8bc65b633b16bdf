#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace zephlin {

// The rows of the Sending (outboundfilelist) or Receiving (inboundfilelist)
// page. A row outlives its transfer until the user removes it, so rows are
// addressed by an id that stays valid while rows above it go.
class TransferTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Direction { Sending, Receiving };
    // Nick, then the sub-columns 0 to 5.
    enum Column { Nick, FileName, Completed, Size, Done, Speed, Status, ColumnCount };
    using RowId = quint64;

    explicit TransferTable(Direction direction, QObject* parent = nullptr);

    RowId addRow(const QStringList& cells);
    void removeRowById(RowId id);
    // Writes the cell only when its text changes.
    void setCell(RowId id, Column column, const QString& text);
    QString cell(RowId id, Column column) const;
    bool contains(RowId id) const { return indexOf(id) >= 0; }
    int indexOf(RowId id) const;
    RowId idAt(int row) const { return m_rows[size_t(row)].id; }
    int rows() const { return int(m_rows.size()); }
    // How many cell writes changed a text; tests use it to see that
    // progress is drawn a few times a second, not once per block.
    quint64 cellChanges() const { return m_cellChanges; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        RowId id;
        QStringList cells;
    };
    Direction m_direction;
    std::vector<Row> m_rows;
    RowId m_nextId = 1;
    quint64 m_cellChanges = 0;
};

} // namespace zephlin
