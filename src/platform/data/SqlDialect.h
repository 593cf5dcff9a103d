#pragma once

#include "ConnectionParams.h"
#include "DatabaseError.h"
#include "DriverSession.h"
#include "ServerColumn.h"

#include <QStringList>
#include <vector>

class QSqlDatabase;
class QSqlError;

// What one Qt SQL driver needs beyond the session every driver shares: how the connection's
// parameters reach the server, how the module's Oracle statements reach it, and how its errors
// read (the code the module reports, and which of them mean the session is lost). One object
// serves one session, so that it may keep what it learnt of the server when it logged on.
class SqlDialect
{
public:
    // How parameter values reach the server: by Qt's named binding, by position ("?" in turn for
    // every occurrence), or written into the statement by the dialect itself.
    enum class Binding { ByName, ByPosition, Inline };

    // One statement of the module as the server runs it.
    struct Statement
    {
        QStringList steps; // run in turn; the last one gives the rows, if any
        std::vector<ServerColumn> columns; // empty: the driver describes the rows
    };

    virtual ~SqlDialect() = default;

    virtual QString qtDriver() const = 0;
    virtual Binding binding() const = 0;
    // Sets server, login and connect options on a new connection; throws DatabaseError for
    // parameters the driver cannot use.
    virtual void configure(QSqlDatabase& db, const ConnectionParams& params) const = 0;
    // Runs once the login succeeded.
    virtual void opened(QSqlDatabase& db) = 0;
    virtual DatabaseError error(const QSqlError& error) const = 0;
    // Runs a statement the dialect carries out itself; false for any other statement.
    virtual bool runItself(QSqlDatabase& db, const QString& sql) = 0;
    virtual Statement translate(QSqlDatabase& db, const QString& sql, const BindList& binds) = 0;
    // The socket of the open connection, for the session's watchdog to shut down when the server
    // stops answering; -1 where the driver does not tell it, and the session is not watched.
    virtual qintptr socket(const QSqlDatabase& db) const = 0;
    // Asks the server to stop the statement that runs now, from another thread than the one
    // running it (the session's cancel); false where the driver offers no way to.
    virtual bool cancel() { return false; }
};
