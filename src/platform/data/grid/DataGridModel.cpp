#include "DataGridModel.h"

#include "RowSet.h"
#include "RowSetModel.h"

#include <QDateTime>
#include <QFont>

DataGridModel::DataGridModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

DataGridModel::~DataGridModel() = default;

void DataGridModel::setRowSet(RowSet* rowSet)
{
    RowSetModel* old = m_rows;
    m_rowSet = rowSet;
    m_rows = rowSet ? new RowSetModel(rowSet, this) : nullptr;
    setSourceModel(m_rows);
    delete old;
}

bool DataGridModel::hasField(int column) const
{
    return m_rowSet && m_rowSet->isActive() && column >= 0 && column < m_rowSet->fieldCount();
}

int DataGridModel::sourceRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return mapToSource(index(row, 0)).row();
}

int DataGridModel::gridRow(int sourceRow) const
{
    if (!m_rows || sourceRow < 0 || sourceRow >= m_rows->rowCount())
        return -1;
    return mapFromSource(m_rows->index(sourceRow, 0)).row();
}

QString DataGridModel::caption(int column) const
{
    const auto it = m_captions.find(column);
    if (it != m_captions.end())
        return it->second;
    return hasField(column) ? m_rowSet->field(column).displayLabel() : QString();
}

void DataGridModel::setCaption(int column, const QString& caption)
{
    m_captions[column] = caption;
    if (column < columnCount())
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DataGridModel::setBoldTitles(bool bold)
{
    m_bold = bold;
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

bool DataGridModel::isCheckColumn(int column) const
{
    return m_checkColumns.contains(column);
}

void DataGridModel::setCheckColumn(int column, bool check)
{
    m_checkColumns.removeAll(column);
    if (check)
        m_checkColumns << column;
    if (column < columnCount() && rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

void DataGridModel::setIndicatorRow(int row)
{
    const int old = m_indicatorRow;
    m_indicatorRow = row;
    for (int r : {old, row}) {
        if (r >= 0 && r < rowCount())
            Q_EMIT headerDataChanged(Qt::Vertical, r, r);
    }
}

void DataGridModel::setSortColumns(const QVector<SortColumn>& columns)
{
    m_sort = columns;
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    applySorting();
}

void DataGridModel::setLocalSorting(bool local)
{
    m_local = local;
    applySorting();
    invalidateFilter();
}

void DataGridModel::applySorting()
{
    if (!m_local || m_sort.isEmpty())
        sort(-1);
    else if (sortColumn() == 0)
        invalidate(); // same proxy column, new keys: sort() alone would see nothing to do
    else
        sort(0, Qt::AscendingOrder);
}

DataGridModel::ColumnFilter DataGridModel::columnFilter(int column) const
{
    const auto it = m_filters.find(column);
    return it == m_filters.end() ? ColumnFilter() : it->second;
}

void DataGridModel::setColumnFilter(int column, const ColumnFilter& filter)
{
    if (filter.kind == ColumnFilter::None)
        m_filters.erase(column);
    else
        m_filters[column] = filter;
    if (column < columnCount())
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    invalidateFilter();
}

void DataGridModel::clearColumnFilters()
{
    m_filters.clear();
    invalidateFilter();
}

QString DataGridModel::displayText(int sourceRow, int column) const
{
    return m_rowSet->field(column).displayText(m_rowSet->valueAt(sourceRow, column));
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && isCheckColumn(index.column())) {
        if (role == Qt::CheckStateRole) {
            const QVariant v = QSortFilterProxyModel::data(index, Qt::EditRole);
            return QVariant::fromValue(int(!v.isNull() && v.toDouble() != 0 ? Qt::Checked : Qt::Unchecked));
        }
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section == m_indicatorRow ? QStringLiteral("\u25B8") : QString();
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::FontRole && m_bold) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    if (index.isValid() && isCheckColumn(index.column()))
        f |= Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return f;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !isCheckColumn(index.column()) || !hasField(index.column()))
        return false;
    // A tick is an edit of the in-memory row only: the row becomes current, then the value is
    // posted, as a data-aware check box does.
    m_rowSet->setRecNo(mapToSource(index).row() + 1);
    m_rowSet->edit();
    m_rowSet->setValue(index.column(), value.toInt() == Qt::Checked ? 1 : 0);
    m_rowSet->post();
    return true;
}

bool DataGridModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    for (const SortColumn& key : m_sort) {
        if (!hasField(key.column))
            continue;
        const int c = compareFieldValues(m_rowSet->valueAt(left.row(), key.column), m_rowSet->valueAt(right.row(), key.column),
                                    m_rowSet->field(key.column).dataType());
        if (c != 0)
            return key.order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return false;
}

bool DataGridModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (!m_local || !m_rowSet)
        return true;
    for (const auto& entry : m_filters) {
        const int column = entry.first;
        if (!hasField(column))
            continue;
        const ColumnFilter& f = entry.second;
        const bool null = m_rowSet->valueAt(sourceRow, column).isNull();
        switch (f.kind) {
        case ColumnFilter::Empty:
            if (!null)
                return false;
            break;
        case ColumnFilter::NotEmpty:
            if (null)
                return false;
            break;
        case ColumnFilter::Equals:
            if (null || displayText(sourceRow, column) != f.text)
                return false;
            break;
        case ColumnFilter::None:
            break;
        }
    }
    return true;
}
