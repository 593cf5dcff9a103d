#pragma once

#include <QObject>
#include <QPointer>

class RowSet;

// Exposes a row set to its consumers (lookup lists, report pipelines, grids).
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject* parent = nullptr);

    RowSet* dataSet() const { return m_rowSet; }
    void setDataSet(RowSet* rowSet) { m_rowSet = rowSet; }

private:
    QPointer<RowSet> m_rowSet;
};
