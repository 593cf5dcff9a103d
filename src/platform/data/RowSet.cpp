#include "RowSet.h"

#include "Connection.h"
#include "DataSetProvider.h"
#include "DatabaseError.h"
#include "Query.h"

#include <QDateTime>
#include <algorithm>

namespace {

DatabaseError datasetError(const QString& text)
{
    return DatabaseError(QString(), text);
}

} // namespace

RowSet::RowSet(QObject* parent)
    : QObject(parent)
{
}

RowSet::~RowSet() = default;

void RowSet::ensureActive() const
{
    if (!isActive())
        throw datasetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void RowSet::open()
{
    if (!m_provider || !m_provider->dataSet())
        throw datasetError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    close();
    open(m_provider->open());
}

void RowSet::open(std::unique_ptr<DriverCursor> cursor)
{
    if (!m_provider || !m_provider->dataSet())
        throw datasetError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    close();
    const TypeMapping& mapping = m_provider->dataSet()->connection()->typeMapping();
    std::vector<Field> fields;
    std::vector<FieldType> types;
    for (const ServerColumn& column : cursor->columns()) {
        const FieldType type = mapping.map(column);
        fields.emplace_back(column.name, type, type == FieldType::String ? column.size : 0, !column.nullable,
                            int(fields.size()));
        if (column.kind == ServerColumn::Kind::Number && column.scale >= 0)
            fields.back().setDecimals(column.scale);
        types.push_back(type);
    }
    m_fields = std::move(fields);
    m_store.reset(types);
    m_cursor = std::move(cursor);
    m_state = State::Browse;
    try {
        if (m_packetRecords != 0)
            appendRows(m_packetRecords);
    } catch (...) {
        close();
        throw;
    }
    rebuildView(-1);
    Q_EMIT rowsReset();
    Q_EMIT stateChanged();
}

void RowSet::close()
{
    if (m_state == State::Inactive)
        return;
    m_cursor.reset();
    m_state = State::Inactive;
    m_store.reset({});
    m_view.clear();
    m_editBuffer.clear();
    m_pos = 0;
    m_bof = m_eof = true;
    Q_EMIT rowsReset();
    Q_EMIT stateChanged();
}

Field* RowSet::findField(const QString& name)
{
    for (Field& f : m_fields) {
        if (f.fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const Field* RowSet::findField(const QString& name) const
{
    return const_cast<RowSet*>(this)->findField(name);
}

Field& RowSet::fieldByName(const QString& name)
{
    Field* f = findField(name);
    if (!f)
        throw datasetError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return *f;
}

void RowSet::appendRows(int limit)
{
    std::vector<QVariant> row;
    for (int fetched = 0; m_cursor && (limit < 0 || fetched < limit); ++fetched) {
        if (m_cursor->fetch(row))
            m_store.append(row);
        else
            m_cursor.reset();
    }
}

bool RowSet::fetchMore()
{
    if (!m_cursor)
        return false;
    const int firstStore = m_store.rowCount();
    appendRows(m_packetRecords > 0 ? m_packetRecords : -1);
    if (m_store.rowCount() == firstStore)
        return false;
    if (!m_index.empty() || m_view.empty()) {
        rebuildView(m_view.empty() ? -1 : storeRow());
        Q_EMIT rowsReset();
        return true;
    }
    std::vector<int> added;
    for (int r = firstStore; r < m_store.rowCount(); ++r) {
        if (!m_filter || m_filter(*this, r))
            added.push_back(r);
    }
    if (!added.empty()) {
        const int firstView = int(m_view.size());
        const int lastView = firstView + int(added.size()) - 1;
        Q_EMIT rowsAboutToBeAppended(firstView, lastView);
        m_view.insert(m_view.end(), added.begin(), added.end());
        Q_EMIT rowsAppended(firstView, lastView);
    }
    return true;
}

void RowSet::fetchAll()
{
    while (fetchMore()) {
    }
}

void RowSet::rebuildView(int keepStoreRow)
{
    m_view.clear();
    for (int r = 0; r < m_store.rowCount(); ++r) {
        if (!m_filter || m_filter(*this, r))
            m_view.push_back(r);
    }
    if (!m_index.empty()) {
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) {
            for (int column : m_index) {
                const int c = compareFieldValues(m_store.value(a, column), m_store.value(b, column),
                                            m_fields[size_t(column)].dataType(), Qt::CaseSensitive);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
    const auto it = std::find(m_view.begin(), m_view.end(), keepStoreRow);
    m_pos = it == m_view.end() ? 0 : int(it - m_view.begin());
    m_bof = m_pos == 0;
    m_eof = m_view.empty();
}

void RowSet::setPosition(int pos)
{
    if (m_state == State::Edit)
        post();
    const int before = m_pos;
    m_pos = std::clamp(pos, 0, std::max(0, int(m_view.size()) - 1));
    if (m_pos != before)
        Q_EMIT recordChanged(-1);
}

void RowSet::setRecNo(int recNo)
{
    ensureActive();
    while (recNo > int(m_view.size()) && fetchMore()) {
    }
    setPosition(recNo - 1);
    m_bof = m_view.empty() || m_pos == 0;
    m_eof = m_view.empty();
}

void RowSet::first()
{
    ensureActive();
    setPosition(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void RowSet::last()
{
    ensureActive();
    fetchAll();
    setPosition(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void RowSet::next()
{
    ensureActive();
    if (m_pos + 1 >= int(m_view.size()))
        fetchMore();
    if (m_pos + 1 < int(m_view.size())) {
        setPosition(m_pos + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void RowSet::prior()
{
    ensureActive();
    if (m_pos > 0) {
        setPosition(m_pos - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

QVariant RowSet::value(int field) const
{
    ensureActive();
    if (m_state == State::Edit)
        return m_editBuffer[size_t(field)];
    if (m_view.empty())
        return QVariant();
    return m_store.value(storeRow(), field);
}

QVariant RowSet::value(const QString& fieldName) const
{
    return value(const_cast<RowSet*>(this)->fieldByName(fieldName).index());
}

QVariant RowSet::valueAt(int row, int field) const
{
    if (m_state == State::Edit && row == m_pos)
        return m_editBuffer[size_t(field)];
    return m_store.value(m_view[size_t(row)], field);
}

bool RowSet::matches(int row, const std::vector<int>& columns, const QVariantList& values, LocateOptions options) const
{
    const Qt::CaseSensitivity cs = options & CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Field& f = m_fields[size_t(columns[i])];
        const QVariant v = m_store.value(row, columns[i]);
        const QVariant& wanted = values[int(i)];
        if ((options & PartialKey) && f.dataType() == FieldType::String && !v.isNull() && !wanted.isNull()) {
            if (!v.toString().startsWith(wanted.toString(), cs))
                return false;
        } else if (v.isNull() != wanted.isNull() || compareFieldValues(v, wanted, f.dataType(), cs) != 0) {
            return false;
        }
    }
    return true;
}

bool RowSet::locate(const QStringList& fieldNames, const QVariantList& values, LocateOptions options)
{
    ensureActive();
    if (fieldNames.size() != values.size())
        throw datasetError(QStringLiteral("%1: locate needs one value per field").arg(objectName()));
    std::vector<int> columns;
    for (const QString& name : fieldNames)
        columns.push_back(fieldByName(name).index());
    for (size_t pos = 0;; ++pos) {
        if (pos >= m_view.size() && !fetchMore())
            return false;
        if (pos < m_view.size() && matches(m_view[pos], columns, values, options)) {
            setPosition(int(pos));
            m_bof = m_eof = false;
            return true;
        }
    }
}

void RowSet::setIndexFieldNames(const QString& names)
{
    std::vector<int> index;
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        index.push_back(fieldByName(name.trimmed()).index());
    m_index = std::move(index);
    if (!isActive())
        return;
    fetchAll();
    rebuildView(m_view.empty() ? -1 : storeRow());
    Q_EMIT rowsReset();
}

int RowSet::compareKey(int row, const QVariantList& keys) const
{
    for (int i = 0; i < keys.size() && i < int(m_index.size()); ++i) {
        const int column = m_index[size_t(i)];
        const int c = compareFieldValues(m_store.value(row, column), keys[i], m_fields[size_t(column)].dataType(),
                                    Qt::CaseSensitive);
        if (c != 0)
            return c;
    }
    return 0;
}

bool RowSet::findNearest(const QVariantList& keys)
{
    ensureActive();
    if (m_index.empty())
        throw datasetError(QStringLiteral("%1: No index is active").arg(objectName()));
    const auto it = std::lower_bound(m_view.begin(), m_view.end(), 0,
                                     [this, &keys](int row, int) { return compareKey(row, keys) < 0; });
    if (m_view.empty())
        return false;
    // Past every key: the nearest row is the last one.
    setPosition(it == m_view.end() ? int(m_view.size()) - 1 : int(it - m_view.begin()));
    m_bof = m_eof = false;
    return it != m_view.end();
}

void RowSet::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    if (!isActive())
        return;
    rebuildView(m_view.empty() ? -1 : storeRow());
    Q_EMIT rowsReset();
}

void RowSet::edit()
{
    ensureActive();
    if (m_state == State::Edit)
        return;
    if (m_view.empty())
        throw datasetError(QStringLiteral("%1: Cannot edit an empty dataset").arg(objectName()));
    m_editBuffer.clear();
    for (int c = 0; c < fieldCount(); ++c)
        m_editBuffer.push_back(m_store.value(storeRow(), c));
    m_state = State::Edit;
    Q_EMIT stateChanged();
}

void RowSet::setValue(int field, const QVariant& value)
{
    if (m_state != State::Edit)
        throw datasetError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    m_editBuffer[size_t(field)] = m_fields[size_t(field)].convert(value);
    Q_EMIT recordChanged(field);
}

void RowSet::setValue(const QString& fieldName, const QVariant& value)
{
    setValue(fieldByName(fieldName).index(), value);
}

void RowSet::post()
{
    if (m_state != State::Edit)
        return;
    updateRecord();
    const int row = storeRow();
    for (int c = 0; c < fieldCount(); ++c)
        m_store.setValue(row, c, m_editBuffer[size_t(c)]);
    m_editBuffer.clear();
    m_state = State::Browse;
    const int before = m_pos;
    rebuildView(row);
    if (m_index.empty() && !m_filter && before == m_pos)
        Q_EMIT rowChanged(m_pos);
    else
        Q_EMIT rowsReset();
    Q_EMIT stateChanged();
}

void RowSet::cancel()
{
    if (m_state != State::Edit)
        return;
    m_editBuffer.clear();
    m_state = State::Browse;
    Q_EMIT stateChanged();
    Q_EMIT recordChanged(-1);
}

void RowSet::addRecordWriter(QObject* writer, std::function<void()> write)
{
    m_writers.add(writer, std::move(write));
}

void RowSet::removeRecordWriter(QObject* writer)
{
    m_writers.remove(writer);
}

void RowSet::updateRecord()
{
    m_writers.run();
}
