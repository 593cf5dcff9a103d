#pragma once

#include "SqlDialect.h"

// A real Oracle server through Qt SQL: the QOCI plugin (built against Oracle's client) or QODBC
// with Oracle's ODBC driver. Statements go as written. "Database" is the net service name,
// "User_Name" and "Password" the login; for QODBC the deployment setting odbc_driver names the
// ODBC driver. Oracle is not installed on the build machines, so this path is compiled but only
// exercised where a server exists.
class OracleDialect : public SqlDialect
{
public:
    explicit OracleDialect(const QString& qtDriver);

    QString qtDriver() const override { return m_qtDriver; }
    Binding binding() const override;
    void configure(QSqlDatabase& db, const ConnectionParams& params) const override;
    void opened(QSqlDatabase&) override {}
    DatabaseError error(const QSqlError& error) const override;
    bool runItself(QSqlDatabase&, const QString&) override { return false; }
    Statement translate(QSqlDatabase&, const QString& sql, const BindList&) override { return {{sql}, {}}; }
    // Oracle's client keeps its socket to itself; its own network settings (SQLNET.RECV_TIMEOUT in
    // sqlnet.ora) bound a wait on a server that stopped answering.
    qintptr socket(const QSqlDatabase&) const override { return -1; }

private:
    QString m_qtDriver;
};
