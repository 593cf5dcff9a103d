#pragma once

#include <QSortFilterProxyModel>
#include <QVector>
#include <map>

class RowSet;
class RowSetModel;

// What a data grid shows of a row set: one column per field with its caption, check-box columns
// for 0/1 fields, the grid's sorting by several columns and its per-column filters. Sorting and
// filtering are applied to the rows only when local sorting is on (all rows loaded); otherwise
// the sort keys are only remembered for the header and the owner re-queries.
class DataGridModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    struct SortColumn
    {
        int column;
        Qt::SortOrder order;
        bool operator==(const SortColumn& o) const { return column == o.column && order == o.order; }
    };
    struct ColumnFilter
    {
        enum Kind { None, Empty, NotEmpty, Equals };
        Kind kind = None;
        QString text; // the display text kept, for Equals
    };

    explicit DataGridModel(QObject* parent = nullptr);
    ~DataGridModel() override;

    RowSet* rowSet() const { return m_rowSet; }
    // Shows another row set; the column settings stay.
    void setRowSet(RowSet* rowSet);
    // Row of the row set's view behind a grid row, and back; -1 for none.
    int sourceRow(int row) const;
    int gridRow(int sourceRow) const;

    QString caption(int column) const;
    void setCaption(int column, const QString& caption);
    void setBoldTitles(bool bold);
    bool isCheckColumn(int column) const;
    void setCheckColumn(int column, bool check);
    // The row the row indicator marks.
    void setIndicatorRow(int row);

    const QVector<SortColumn>& sortColumns() const { return m_sort; }
    void setSortColumns(const QVector<SortColumn>& columns);
    bool localSorting() const { return m_local; }
    void setLocalSorting(bool local);

    ColumnFilter columnFilter(int column) const;
    void setColumnFilter(int column, const ColumnFilter& filter);
    void clearColumnFilters();

    // A field's value as the grid shows it.
    QString displayText(int sourceRow, int column) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void applySorting();

    bool hasField(int column) const;

    RowSet* m_rowSet = nullptr;
    RowSetModel* m_rows = nullptr;
    std::map<int, QString> m_captions;
    std::map<int, ColumnFilter> m_filters;
    QVector<int> m_checkColumns;
    QVector<SortColumn> m_sort;
    bool m_local = true;
    bool m_bold = false;
    int m_indicatorRow = -1;
};
