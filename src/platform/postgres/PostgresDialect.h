#pragma once

#include "LibpqCancel.h"
#include "OracleCatalog.h"
#include "SqlDialect.h"

#include <QHash>
#include <memory>
#include <mutex>

// PostgreSQL with the server contract installed, through Qt's QPSQL driver. The module's Oracle
// statements are parsed and written in PostgreSQL's dialect by the statement bridge; parameter
// values are written into the text as literals (strings escaped by the driver itself), which is
// what QPSQL's own prepared statements do, minus a round trip and with Oracle's implicit
// conversions kept. "Database" is "//host:port/database" (Oracle's easy-connect form; the port
// defaults to 5432); the login name is taken in upper case, as Oracle takes an unquoted one.
class PostgresDialect : public SqlDialect
{
public:
    static constexpr const char* QtDriver = "QPSQL";

    QString qtDriver() const override { return QLatin1String(QtDriver); }
    Binding binding() const override { return Binding::Inline; }
    void configure(QSqlDatabase& db, const ConnectionParams& params) const override;
    void opened(QSqlDatabase& db) override;
    DatabaseError error(const QSqlError& error) const override;
    bool runItself(QSqlDatabase& db, const QString& sql) override;
    Statement translate(QSqlDatabase& db, const QString& sql, const BindList& binds) override;
    qintptr socket(const QSqlDatabase& db) const override;
    bool cancel() override;

    struct Address
    {
        QString host;
        int port = 5432;
        QString database;
    };
    // Reads "//host:port/database"; throws DatabaseError naming the expected form.
    static Address parseAddress(const QString& text);

private:
    struct Translated
    {
        QStringList steps; // with "?n" where parameter n goes
        QStringList bindNames;
        std::vector<ServerColumn> columns;
    };
    const Translated& translated(const QString& sql);
    QString literal(const QVariant& value) const;
    void setRole(QSqlDatabase& db, const QString& role, const QString& password);
    void run(QSqlDatabase& db, const QString& sql);

    OracleCatalog m_catalog;
    QHash<QString, Translated> m_translations;
    std::mutex m_cancelMutex; // the cancel is sent from another thread than the session's
    std::unique_ptr<LibpqCancel> m_cancel;
};
