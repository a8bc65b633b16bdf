/*
 * Keeps the rows of a transfer page as a Qt table model. Each row gets an id from a counter that
 * only grows, and every lookup turns an id into the row's current index by binary search, so an id
 * stays valid while rows above it are removed. All cell writes go through setCell, which signals
 * views and counts a change only when the text really differs. The model reads views from the same
 * vector, with header captions picked by direction.
 */
#include "dcc/transfertable.h"

#include <algorithm>

namespace zephlin {

namespace {
// Captions are indexed by Column, so "Sent" here and "Received" below both caption the Done
// column.
const char* const SendingCaptions[] = {"Destination", "File Name", "Completed", "Size",
                                       "Sent",        "K/sec.",    "Status"};
const char* const ReceivingCaptions[] = {"From", "FileName", "Completed", "Size",
                                         "Received", "K/sec.", "Status"};
} // namespace

TransferTable::TransferTable(Direction direction, QObject* parent)
    : QAbstractTableModel(parent), m_direction(direction) {}

TransferTable::RowId TransferTable::addRow(const QStringList& cells) {
    // The id is taken before the counter grows, so the first row gets 1 and a lookup of id 0 never
    // finds a row.
    Row row{m_nextId++, cells};
    // Short lists are padded to ColumnCount (7) cells, so every cells[column] lookup stays in
    // range.
    while (row.cells.size() < ColumnCount)
        row.cells.append(QString());
    // New rows always go at the end, which keeps the vector sorted by id as indexOf needs.
    const int at = rows();
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    endInsertRows();
    return m_rows.back().id;
}

void TransferTable::removeRowById(RowId id) {
    const int at = indexOf(id);
    // An unknown or already removed id is ignored.
    if (at < 0)
        return;
    beginRemoveRows({}, at, at);
    m_rows.erase(m_rows.begin() + at);
    endRemoveRows();
}

void TransferTable::setCell(RowId id, Column column, const QString& text) {
    const int at = indexOf(id);
    if (at < 0)
        return;
    QString& cell = m_rows[size_t(at)].cells[column];
    // Equal text returns before counting or emitting, so repeated progress writes with the same
    // text cost no redraw.
    if (cell == text)
        return;
    cell = text;
    ++m_cellChanges;
    const QModelIndex changed = index(at, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

QString TransferTable::cell(RowId id, Column column) const {
    const int at = indexOf(id);
    return at < 0 ? QString() : m_rows[size_t(at)].cells[column];
}

int TransferTable::indexOf(RowId id) const {
    // Ids grow with the rows, so the rows stay sorted by id.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                        [](const Row& row, RowId wanted) { return row.id < wanted; });
    // With ids 1, 3 and 4 left after 2 was removed, id 3 is found at index 1, while id 2 lands on
    // the row with id 3 and gives -1.
    return found != m_rows.end() && found->id == id ? int(found - m_rows.begin()) : -1;
}

int TransferTable::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent never has children.
    return parent.isValid() ? 0 : rows();
}

int TransferTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransferTable::data(const QModelIndex& index, int role) const {
    // Only the display role carries text; other roles and rows past the end give an empty value.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rows())
        return {};
    return m_rows[size_t(index.row())].cells[index.column()];
}

QVariant TransferTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    const auto& captions = m_direction == Sending ? SendingCaptions : ReceivingCaptions;
    return QString::fromLatin1(captions[section]);
}

} // namespace zephlin
