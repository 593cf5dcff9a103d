#pragma once

#include "DriverCursor.h"

#include <QObject>
#include <memory>

class Query;

// Hands the rows of a query to an in-memory row set: opening the row set makes the provider run
// the query with the query's current parameter values.
class DataSetProvider : public QObject
{
    Q_OBJECT

public:
    // How changes would be resolved to the server (the module's row sets never write back).
    enum class UpdateMode { WhereAll, WhereChanged, WhereKeyOnly };

    explicit DataSetProvider(QObject* parent = nullptr);

    Query* dataSet() const { return m_query; }
    void setDataSet(Query* query) { m_query = query; }
    UpdateMode updateMode() const { return m_updateMode; }
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }

    // Runs the query; throws DatabaseError when it has none or the server fails.
    std::unique_ptr<DriverCursor> open() const;

private:
    Query* m_query = nullptr;
    UpdateMode m_updateMode = UpdateMode::WhereAll;
};
