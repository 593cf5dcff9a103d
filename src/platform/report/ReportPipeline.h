#pragma once

#include <QString>
#include <QVariant>
#include <vector>

class RowSet;

// The rows a report runs through: a row set, read by field name, with look-ahead for grouping.
class ReportPipeline
{
public:
    void setRowSet(RowSet* rows);
    RowSet* rowSet() const { return m_rows; }

    int rowCount() const;
    int position() const { return m_position; }
    void setPosition(int row) { m_position = row; }
    bool atEnd() const { return m_position >= rowCount(); }

    // The current row's value (null past the end).
    QVariant value(const QString& field) const { return valueAt(m_position, field); }
    QVariant valueAt(int row, const QString& field) const;

private:
    RowSet* m_rows = nullptr;
    int m_position = 0;
};
