#pragma once

#include "FieldType.h"

#include <QAbstractTableModel>
#include <QPointer>

class RowSet;

// Shows a row set to item views (grids, lookup lists): one column per field, one row per row of
// the set's current view. Rows not yet fetched come in packets as the view scrolls.
class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RowSetModel(RowSet* rowSet, QObject* parent = nullptr);

    RowSet* rowSet() const { return m_rowSet; }

    // A value as grids show it: numbers in the process's number format, dates as dd/mm/yyyy
    // with the time of day when it is not midnight, null as empty text.
    static QString displayText(const QVariant& value, FieldType type);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QPointer<RowSet> m_rowSet;
    int m_columns = 0;
    // Views ask for more rows from inside change notifications; fetching then would nest changes.
    bool m_notifying = false;
};
