#pragma once

#include "DriverSession.h"
#include "SqlDialect.h"

#include <QString>
#include <memory>

// A session on a real server through Qt SQL: Oracle (QOCI, QODBC) in production, PostgreSQL
// (QPSQL) where a server runs here. What differs per driver is the dialect; binding, cursors,
// the delivered types and error reporting are the same for all of them.
class QtSqlDriverSession : public DriverSession
{
public:
    explicit QtSqlDriverSession(std::unique_ptr<SqlDialect> dialect);
    ~QtSqlDriverSession() override;

    void open(const ConnectionParams& params) override;
    std::unique_ptr<DriverCursor> execute(const QString& sql, const BindList& binds) override;

private:
    std::shared_ptr<SqlDialect> m_dialect;
    QString m_connectionName;
};
