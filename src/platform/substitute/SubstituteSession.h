#pragma once

#include "DriverSession.h"
#include "OracleCatalog.h"

#include <memory>

class SqliteDatabase;
struct SessionState;
struct SetRoleStatement;
struct SqlStatement;

// A session on the substitute server. "Database" names the database file; "User_Name" and
// "Password" must match one of its logins. Statements arrive in Oracle SQL and are translated;
// until SET ROLE TARVO_USER succeeds with the role's password, every ERP table and server
// object fails with Oracle's insufficient-privileges error.
class SubstituteSession : public DriverSession
{
public:
    SubstituteSession();
    ~SubstituteSession() override;

    void open(const ConnectionParams& params) override;
    std::unique_ptr<DriverCursor> execute(const QString& sql, const BindList& binds) override;
    bool cancel() override;

private:
    void setRole(const SetRoleStatement& statement);
    void runBlock(const QString& sql, const SqlStatement& statement, const BindList& binds);
    void requireRole() const;
    void startStatement();

    std::shared_ptr<SqliteDatabase> m_db;
    std::shared_ptr<SessionState> m_state;
    OracleCatalog m_catalog;
};
