#include "PostgresSetup.h"

#include "DatabaseError.h"
#include "PostgresDialect.h"
#include "PostgresForms.h"
#include "PostgresServer.h"
#include "ScramVerifier.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "SubstituteDatabase.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

// The contract's script is a resource of this static library: a program links it only when asked.
static void loadContractResource()
{
    Q_INIT_RESOURCE(postgres);
}

namespace {

// Rows per INSERT while a day is copied: few round trips, statements of a few hundred kilobytes.
constexpr int RowsPerInsert = 1000;

QString literal(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// One administrator's session, closed and forgotten when it goes.
class AdminSession
{
public:
    explicit AdminSession(const ConnectionParams& params)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("preembarque-admin-%1").arg(counter.fetchAndAddRelaxed(1));
        if (!QSqlDatabase::isDriverAvailable(QLatin1String(PostgresServer::DriverName)))
            throw DatabaseError(QString(), QStringLiteral("The Qt SQL driver QPSQL is not installed."));
        const PostgresDialect::Address a = PostgresDialect::parseAddress(params.value(QStringLiteral("SERVER NAME")));
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(PostgresServer::DriverName), m_name);
        db.setHostName(a.host);
        db.setPort(a.port);
        db.setDatabaseName(a.database);
        db.setUserName(params.value(QStringLiteral("USER NAME")));
        db.setPassword(params.value(QStringLiteral("PASSWORD")));
        // Verifiers are sent in this session: whatever an administrator has the server log for
        // tuning or auditing, this session's statements, their plans, parameters and messages
        // stay out of it from the first one on (set at the connect, above the server's and the
        // database's settings; its errors reach the program, which reports them).
        db.setConnectOptions(QStringLiteral(
            "connect_timeout=10;application_name=preembarque-admin;options='"
            "-c log_statement=none -c log_duration=off -c log_min_duration_statement=-1 -c log_min_duration_sample=-1"
            " -c log_transaction_sample_rate=0 -c log_min_error_statement=panic -c log_parameter_max_length=0"
            " -c log_parameter_max_length_on_error=0 -c debug_print_parse=off -c debug_print_rewritten=off"
            " -c debug_print_plan=off -c log_min_messages=fatal -c auto_explain.log_min_duration=-1 -c pg_stat_statements.track=none'"));
        if (!db.open())
            throw m_dialect.error(db.lastError());
        run(QStringLiteral("SET client_min_messages = warning"));
        run(QStringLiteral("SET standard_conforming_strings = on"));
    }
    ~AdminSession()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    void run(const QString& sql)
    {
        QSqlQuery query(db());
        if (!query.exec(sql))
            throw m_dialect.error(query.lastError());
    }
    void transaction(const std::function<void()>& work)
    {
        QSqlDatabase d = db();
        if (!d.transaction())
            throw m_dialect.error(d.lastError());
        try {
            work();
            if (!d.commit())
                throw m_dialect.error(d.lastError());
        } catch (...) {
            d.rollback();
            throw;
        }
    }

private:
    QString m_name;
    PostgresDialect m_dialect;
};

QString sqlValue(const SqliteStatement& row, int column)
{
    if (row.isNull(column))
        return QStringLiteral("NULL");
    const QVariant v = row.columnValue(column);
    if (v.userType() == QMetaType::QString)
        return literal(v.toString());
    if (v.userType() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    return QString::number(v.toDouble(), 'g', 17);
}

} // namespace

void PostgresSetup::installContract(const ConnectionParams& admin, const QString& rolePassword)
{
    loadContractResource();
    QFile script(QStringLiteral(":/postgres/contract.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw DatabaseError(QString(), QStringLiteral("The server contract's script is missing from the program."));
    const QString sql = QString::fromUtf8(script.readAll());
    const QByteArray salt = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    const QString verifier = QString::fromLatin1(QCryptographicHash::hash(
        QCryptographicHash::hash(salt + rolePassword.toUtf8(), QCryptographicHash::Sha256), QCryptographicHash::Sha256).toHex());
    AdminSession session(admin);
    session.transaction([&] {
        // One statement: the driver reads the first result of a text of many statements, and an
        // error further on (a missing extension, a database the contract refuses) would show
        // only as the next statement's "transaction is aborted".
        session.run(QStringLiteral("DO $contract$ BEGIN EXECUTE %1; END $contract$").arg(literal(sql)));
        session.run(QStringLiteral("INSERT INTO oracle_bridge.role_password (role, salt, verifier) VALUES ('TARVO_USER', %1, %2)"
                                   " ON CONFLICT (role) DO UPDATE SET salt = excluded.salt, verifier = excluded.verifier")
                        .arg(literal(QString::fromLatin1(salt)), literal(verifier)));
    });
}

void PostgresSetup::addLogin(const ConnectionParams& admin, const QString& login, const QString& password)
{
    const QString name = login.toUpper();
    AdminSession session(admin);
    session.run(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN CREATE ROLE %2 LOGIN; END IF; END $$")
                    .arg(literal(name), PostgresForms::quoted(name)));
    // The server keeps a verifier made here as it is: the password itself never reaches it.
    session.run(QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2").arg(PostgresForms::quoted(name), literal(ScramVerifier::make(password))));
}

void PostgresSetup::copyDay(const ConnectionParams& admin, const QString& substituteFile)
{
    SqliteDatabase source(substituteFile, SqliteDatabase::Mode::ReadOnly);
    AdminSession session(admin);
    auto copy = [&](const QString& select, const QString& target) {
        session.run(QStringLiteral("DELETE FROM ") + target);
        auto rows = source.prepare(select);
        QStringList values;
        auto flush = [&] {
            if (!values.isEmpty())
                session.run(QStringLiteral("INSERT INTO %1 VALUES %2").arg(target, values.join(QLatin1Char(','))));
            values.clear();
        };
        while (rows->step()) {
            QStringList row;
            for (int c = 0; c < rows->columnCount(); ++c)
                row << sqlValue(*rows, c);
            values << QLatin1Char('(') + row.join(QLatin1Char(',')) + QLatin1Char(')');
            if (values.size() == RowsPerInsert)
                flush();
        }
        flush();
    };
    session.transaction([&] {
        for (const QString& table : SubstituteDatabase::tableNames()) {
            const QStringList parts = table.toUpper().split(QLatin1Char('.'));
            copy(QStringLiteral("SELECT * FROM \"%1\"").arg(table), PostgresForms::quoted(parts[0]) + QLatin1Char('.') + PostgresForms::quoted(parts[1]));
        }
        copy(QStringLiteral("SELECT username, codigo_empresa FROM substitute_right"), QStringLiteral("\"TARVO\".\"USUARIO_EMPRESA\""));
    });
    session.run(QStringLiteral("ANALYZE"));
}
