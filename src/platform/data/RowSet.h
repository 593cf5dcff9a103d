#pragma once

#include "DriverCursor.h"
#include "Field.h"
#include "RecordWriters.h"
#include "RowStore.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class DataSetProvider;

// An in-memory row set fed by a provider: opening it runs the provider's query with the query's
// current parameter values and keeps the rows in memory, all at once or in packets. The type of
// each field follows the mapping rules of the query's connection.
// Rows are addressed by their position in the current view (index order, local filter applied).
class RowSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit };
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    using Filter = std::function<bool(const RowSet&, int storeRow)>;

    explicit RowSet(QObject* parent = nullptr);
    ~RowSet() override;

    DataSetProvider* provider() const { return m_provider; }
    void setProvider(DataSetProvider* provider) { m_provider = provider; }

    // Rows fetched per packet; -1 (the default) fetches every row at open.
    int packetRecords() const { return m_packetRecords; }
    void setPacketRecords(int count) { m_packetRecords = count; }

    void open();
    // Opens on rows the provider's query gave elsewhere (read by another thread on a connection of
    // its own): the fields are typed by the query's connection as open() types them.
    void open(std::unique_ptr<DriverCursor> rows);
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) { return m_fields[size_t(index)]; }
    const Field& field(int index) const { return m_fields[size_t(index)]; }
    std::vector<Field>& fields() { return m_fields; }
    // Names compared without letter case; findField gives null, fieldByName throws.
    Field* findField(const QString& name);
    const Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name);

    // Rows fetched so far that pass the filter.
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    bool allFetched() const { return m_cursor == nullptr; }
    // Fetches the next packet; false when every row is already here.
    bool fetchMore();
    void fetchAll();

    // Cursor. recNo is 1-based and 0 when there are no rows.
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    int recNo() const { return m_view.empty() ? 0 : m_pos + 1; }
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();

    QVariant value(int field) const;
    QVariant value(const QString& fieldName) const;
    // Value at a view position, as grids read it.
    QVariant valueAt(int row, int field) const;

    // Moves to the first row whose fields equal the values; false (cursor unchanged) if none.
    bool locate(const QStringList& fieldNames, const QVariantList& values, LocateOptions options = {});
    // Orders the view by the named fields (";"-separated; empty for fetch order). Fetches all rows.
    void setIndexFieldNames(const QString& names);
    // Moves to the first row, in index order, whose key is greater than or equal to the keys.
    bool findNearest(const QVariantList& keys);

    // The rows fetched so far, addressed by store row as filters receive them.
    const RowStore& store() const { return m_store; }
    void setFilter(Filter filter);
    void clearFilter() { setFilter(nullptr); }

    // Editing changes the in-memory copy only; nothing is written to the server. A value set is
    // converted to the field's type first (ConversionError when it does not convert). Posting
    // first lets the controls bound to the row write what they hold (updateRecord); an error
    // there ends the post with the row still in edit.
    void edit();
    void setValue(int field, const QVariant& value);
    void setValue(const QString& fieldName, const QVariant& value);
    void post();
    void cancel();

    // Writers run by updateRecord, in the order added, while the writer object lives.
    void addRecordWriter(QObject* writer, std::function<void()> write);
    void removeRecordWriter(QObject* writer);
    // Lets every writer store its pending value into the edited row; errors pass on.
    void updateRecord();

Q_SIGNALS:
    void rowsReset();
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);
    void rowChanged(int row);
    // Inactive, browse or edit changed to another of them.
    void stateChanged();
    // The current row is another one, or its values were put back (-1); or one of its fields
    // took a new value (the field's index).
    void recordChanged(int field);

private:
    void ensureActive() const;
    void appendRows(int limit);
    void rebuildView(int keepStoreRow);
    int storeRow() const { return m_view[size_t(m_pos)]; }
    void setPosition(int pos);
    bool matches(int storeRow, const std::vector<int>& columns, const QVariantList& values, LocateOptions options) const;
    int compareKey(int storeRow, const QVariantList& keys) const;

    DataSetProvider* m_provider = nullptr;
    int m_packetRecords = -1;
    State m_state = State::Inactive;
    std::vector<Field> m_fields;
    RowStore m_store;
    std::unique_ptr<DriverCursor> m_cursor;
    std::vector<int> m_view;
    std::vector<int> m_index;
    Filter m_filter;
    int m_pos = 0;
    bool m_bof = true;
    bool m_eof = true;
    std::vector<QVariant> m_editBuffer;
    RecordWriters m_writers;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(RowSet::LocateOptions)
