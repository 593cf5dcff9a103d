#pragma once

#include "DriverSession.h"
#include "SqlDialect.h"

#include <QString>
#include <chrono>
#include <memory>

class SessionWatchdog;

// A session on a real server through Qt SQL: Oracle (QOCI, QODBC) in production, PostgreSQL
// (QPSQL) where a server runs here. What differs per driver is the dialect; binding, cursors,
// the delivered types and error reporting are the same for all of them. Where the dialect tells
// the connection's socket, every call on the server runs under a watchdog: a server that does not
// answer within the deployment's statement timeout and a margin (its connect timeout and the
// margin while the session is set up) finds the session ended by the client, reported as lost.
class QtSqlDriverSession : public DriverSession
{
public:
    explicit QtSqlDriverSession(std::unique_ptr<SqlDialect> dialect);
    ~QtSqlDriverSession() override;

    void open(const ConnectionParams& params) override;
    std::unique_ptr<DriverCursor> execute(const QString& sql, const BindList& binds) override;
    bool cancel() override;

private:
    std::unique_ptr<DriverCursor> run(QSqlDatabase& db, const QString& sql, const BindList& binds);

    std::shared_ptr<SqlDialect> m_dialect;
    QString m_connectionName;
    // Shared with the cursors, which read from the server under the same watch.
    std::shared_ptr<SessionWatchdog> m_watchdog; // null: the session is not watched
    std::chrono::seconds m_statementLimit{0};
};
