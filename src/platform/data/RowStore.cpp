#include "RowStore.h"

#include "UtcDateTime.h"

#include <QDateTime>

void RowStore::reset(const std::vector<FieldType>& types)
{
    static quint64 generations = 0;
    m_generation = ++generations;
    m_columns.clear();
    m_columns.reserve(types.size());
    for (FieldType type : types)
        m_columns.push_back(Column{type, {}, {}, {}, {}, {}, {}});
    m_rows = 0;
}

void RowStore::store(Column& column, size_t row, const QVariant& value)
{
    bool null = value.isNull();
    if (isNumericType(column.type)) {
        bool ok = false;
        const double d = null ? 0.0 : value.toDouble(&ok);
        null = null || !ok;
        column.numbers[row] = null ? 0.0 : d;
    } else if (isDateType(column.type)) {
        const QDateTime t = null ? QDateTime() : value.toDateTime();
        null = null || !t.isValid();
        // Date-times carry no zone: they are kept as wall-clock time read as UTC.
        column.stamps[row] = null ? 0 : UtcDateTime::of(t.date(), t.time()).toMSecsSinceEpoch();
    } else if (null) {
        column.textIds[row] = -1;
    } else {
        const QString text = value.toString();
        auto it = column.pool.constFind(text);
        if (it == column.pool.constEnd()) {
            it = column.pool.insert(text, int(column.distinct.size()));
            column.distinct.push_back(text);
        }
        column.textIds[row] = it.value();
    }
    column.nulls[row] = null;
}

void RowStore::append(const std::vector<QVariant>& row)
{
    const size_t at = size_t(m_rows);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        Column& column = m_columns[c];
        if (isNumericType(column.type))
            column.numbers.emplace_back();
        else if (isDateType(column.type))
            column.stamps.emplace_back();
        else
            column.textIds.push_back(-1);
        column.nulls.push_back(true);
        store(column, at, c < row.size() ? row[c] : QVariant());
    }
    ++m_rows;
}

QVariant RowStore::value(int row, int column) const
{
    const Column& c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    if (c.nulls[r])
        return QVariant();
    if (isIntegerType(c.type))
        return QVariant(int(c.numbers[r]));
    if (isNumericType(c.type))
        return QVariant(c.numbers[r]);
    if (isDateType(c.type))
        return QVariant(UtcDateTime::fromMSecsSinceEpoch(c.stamps[r]));
    return QVariant(c.distinct[size_t(c.textIds[r])]);
}

const QString& RowStore::text(int row, int column) const
{
    static const QString none;
    const Column& c = m_columns[size_t(column)];
    const int id = c.textIds[size_t(row)];
    return id < 0 ? none : c.distinct[size_t(id)];
}

void RowStore::setValue(int row, int column, const QVariant& value)
{
    store(m_columns[size_t(column)], size_t(row), value);
}
