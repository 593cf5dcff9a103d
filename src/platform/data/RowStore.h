#pragma once

#include "FieldType.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

// Column-wise storage of the rows of a row set: numbers as doubles, dates as milliseconds and
// text as the number of its distinct value, so that a large shipping day stays small in memory
// and a filter can judge each distinct text once.
class RowStore
{
public:
    void reset(const std::vector<FieldType>& types);
    int rowCount() const { return m_rows; }
    // Changes whenever the store is reset, so that what was learnt about its texts can be dropped.
    quint64 generation() const { return m_generation; }
    int columnCount() const { return int(m_columns.size()); }

    // Values are converted to the column's type; a value that does not convert is stored as null.
    void append(const std::vector<QVariant>& row);
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);
    bool isNull(int row, int column) const { return m_columns[size_t(column)].nulls[size_t(row)]; }
    FieldType type(int column) const { return m_columns[size_t(column)].type; }
    // Typed reads without a variant, for filters that visit every row; the row must not be null
    // and the column must be of the kind read.
    double number(int row, int column) const { return m_columns[size_t(column)].numbers[size_t(row)]; }
    qint64 stamp(int row, int column) const { return m_columns[size_t(column)].stamps[size_t(row)]; }
    const QString& text(int row, int column) const;
    // The number of a row's text among the column's distinct texts (0, 1, ... in order of first
    // appearance); -1 for null.
    int textId(int row, int column) const { return m_columns[size_t(column)].textIds[size_t(row)]; }
    int distinctTexts(int column) const { return int(m_columns[size_t(column)].distinct.size()); }
    const QString& distinctText(int column, int id) const { return m_columns[size_t(column)].distinct[size_t(id)]; }

private:
    struct Column
    {
        FieldType type;
        std::vector<double> numbers;
        std::vector<qint64> stamps;
        std::vector<int> textIds;
        std::vector<QString> distinct;
        std::vector<bool> nulls;
        QHash<QString, int> pool; // distinct text -> its number
    };

    void store(Column& column, size_t row, const QVariant& value);

    std::vector<Column> m_columns;
    int m_rows = 0;
    quint64 m_generation = 0;
};
