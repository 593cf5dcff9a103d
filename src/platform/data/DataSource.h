#pragma once

#include "RecordWriters.h"
#include "RowSet.h"

#include <QObject>
#include <QPointer>
#include <functional>

// Exposes a row set to its consumers (lookup lists, report pipelines, grids, data-aware edits)
// and tells them when the row set's state or current row changes.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    RowSet* dataSet() const { return m_rowSet; }
    void setDataSet(RowSet* rowSet);

    // Whether a control bound through this source may put the row set into edit by itself (on
    // by default).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit);

    // The row set's state; Inactive without one.
    RowSet::State state() const;
    // The edit command of a bound control: puts a browsing row set into edit when automatic
    // editing is on, and does nothing otherwise.
    void edit();

    // Writers run when the row set is about to post (see RowSet::updateRecord).
    void addRecordWriter(QObject* writer, std::function<void()> write);
    void removeRecordWriter(QObject* writer);

Q_SIGNALS:
    void stateChanged();
    // As RowSet::recordChanged; -1 also when the row set was replaced or reread.
    void dataChanged(int field);

private:
    QPointer<RowSet> m_rowSet;
    bool m_autoEdit = true;
    RecordWriters m_writers;
};
