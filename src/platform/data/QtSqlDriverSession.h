#pragma once

#include "DriverSession.h"

#include <QString>

// A session on a real Oracle server through Qt SQL: the QOCI plugin (built against Oracle's
// client) or QODBC with Oracle's ODBC driver. Parameters: "Database" is the net service name,
// "User_Name" and "Password" the login; for QODBC the deployment setting odbc_driver names the
// ODBC driver. Oracle is not installed on the build machines, so this path is compiled but only
// exercised where a server exists.
class QtSqlDriverSession : public DriverSession
{
public:
    explicit QtSqlDriverSession(const QString& qtDriver);
    ~QtSqlDriverSession() override;

    void open(const ConnectionParams& params) override;
    std::unique_ptr<DriverCursor> execute(const QString& sql, const BindList& binds) override;

private:
    QString m_qtDriver;
    QString m_connectionName;
};
