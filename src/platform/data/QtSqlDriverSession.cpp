#include "QtSqlDriverSession.h"

#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "SessionWatchdog.h"
#include "SqlParameterScanner.h"
#include "UtcDateTime.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Beyond the server's own timeout: the time its cancel of a statement takes to reach the client.
constexpr std::chrono::seconds DeadlineMargin{5};

DatabaseError statementDeadline(std::chrono::seconds limit)
{
    return DatabaseError(QStringLiteral("ORA-03113"),
                         QStringLiteral("end-of-file on communication channel (the server did not answer within %1 s: "
                                        "the client ended the session)")
                             .arg(limit.count()));
}

DatabaseError logonDeadline(std::chrono::seconds limit)
{
    return DatabaseError(QStringLiteral("ORA-12170"),
                         QStringLiteral("TNS:Connect timeout occurred (the server did not answer the logon within %1 s: "
                                        "the client ended the session)")
                             .arg(limit.count()));
}

// Runs a call on the server under the session's watch (none when watchdog is null). When the
// watchdog ended the session, the deadline's error takes the place of what the call made of the
// broken connection, or of its success if the answer came as the limit passed.
template <typename Call>
void watched(SessionWatchdog* watchdog, std::chrono::seconds limit, DatabaseError (*expired)(std::chrono::seconds), Call&& call)
{
    if (!watchdog) {
        call();
        return;
    }
    SessionWatchdog::Armed armed(*watchdog, limit);
    try {
        call();
    } catch (...) {
        if (armed.end())
            throw expired(limit);
        throw;
    }
    if (armed.end())
        throw expired(limit);
}

int typeIdOf(const QSqlField& field)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return field.metaType().id();
#else
    return int(field.type());
#endif
}

// The columns as the driver describes them, for statements the dialect sends as written.
std::vector<ServerColumn> describe(const QSqlRecord& record)
{
    std::vector<ServerColumn> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        ServerColumn column;
        column.name = field.name();
        column.nullable = field.requiredStatus() != QSqlField::Required;
        switch (typeIdOf(field)) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            column.kind = ServerColumn::Kind::Number;
            // QOCI reports the precision as the length and the scale as the precision.
            column.precision = field.length() > 0 ? field.length() : 0;
            column.scale = field.length() > 0 ? field.precision() : ServerColumn::FloatingScale;
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            column.kind = ServerColumn::Kind::Date;
            break;
        default:
            column.kind = ServerColumn::Kind::Text;
            column.size = field.length() > 0 ? field.length() : 4000;
        }
        columns.push_back(column);
    }
    return columns;
}

class QtSqlCursor : public DriverCursor
{
public:
    QtSqlCursor(QSqlQuery&& query, std::vector<ServerColumn> columns, std::shared_ptr<const SqlDialect> dialect,
                std::shared_ptr<SessionWatchdog> watchdog, std::chrono::seconds limit)
        : m_query(std::move(query))
        , m_columns(columns.empty() ? describe(m_query.record()) : std::move(columns))
        , m_dialect(std::move(dialect))
        , m_watchdog(std::move(watchdog))
        , m_limit(limit)
    {
    }

    ~QtSqlCursor() override
    {
        if (!m_watchdog)
            return;
        // A query left before its last row reads the rest from the server as it ends: under
        // watch too. A session ended here fails the next call made on it.
        SessionWatchdog::Armed armed(*m_watchdog, m_limit);
        m_query = QSqlQuery();
    }

    const std::vector<ServerColumn>& columns() const override { return m_columns; }

    bool fetch(std::vector<QVariant>& row) override
    {
        // Rows come from the server one at a time as they are read.
        bool more = false;
        watched(m_watchdog.get(), m_limit, statementDeadline, [this, &more] {
            more = m_query.next();
            if (!more && m_query.lastError().isValid())
                throw m_dialect->error(m_query.lastError());
        });
        if (!more)
            return false;
        row.resize(m_columns.size());
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const QVariant v = m_query.value(int(i));
            if (v.isNull()) {
                row[i] = QVariant();
                continue;
            }
            switch (m_columns[i].kind) {
            case ServerColumn::Kind::Number: row[i] = v.toDouble(); break;
            case ServerColumn::Kind::Date: {
                // The server's wall clock, whatever zone the driver read it in.
                const QDateTime t = v.toDateTime();
                row[i] = UtcDateTime::of(t.date(), t.time());
                break;
            }
            case ServerColumn::Kind::Text: row[i] = v.toString(); break;
            }
        }
        return true;
    }

private:
    QSqlQuery m_query;
    std::vector<ServerColumn> m_columns;
    // Shared: the cursor stays readable when its session is gone.
    std::shared_ptr<const SqlDialect> m_dialect;
    std::shared_ptr<SessionWatchdog> m_watchdog;
    std::chrono::seconds m_limit;
};

QVariant valueOf(const BindList& binds, const QString& name)
{
    for (const auto& b : binds) {
        if (b.first.compare(name, Qt::CaseInsensitive) == 0)
            return b.second;
    }
    return QVariant();
}

} // namespace

QtSqlDriverSession::QtSqlDriverSession(std::unique_ptr<SqlDialect> dialect)
    : m_dialect(std::move(dialect))
{
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("preembarque-%1").arg(counter.fetchAndAddRelaxed(1));
}

QtSqlDriverSession::~QtSqlDriverSession()
{
    // The socket closes with the connection; a cursor left over must not shut down its number.
    if (m_watchdog)
        m_watchdog->forget();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void QtSqlDriverSession::open(const ConnectionParams& params)
{
    const QString driver = m_dialect->qtDriver();
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DatabaseError(QString(), QStringLiteral("The Qt SQL driver %1 is not installed.").arg(driver));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
    m_dialect->configure(db, params);
    if (!db.open())
        throw m_dialect->error(db.lastError());
    // The connect itself is bounded by the client library (the connect timeout the dialect set);
    // from here on the watchdog bounds every wait.
    const qintptr socket = m_dialect->socket(db);
    std::chrono::seconds logonLimit{0};
    if (socket != -1) {
        const DeploymentSettings settings = DeploymentSettings::load();
        logonLimit = std::chrono::seconds(settings.connectTimeoutSeconds()) + DeadlineMargin;
        m_statementLimit = std::chrono::seconds(settings.statementTimeoutSeconds()) + DeadlineMargin;
        m_watchdog = std::make_shared<SessionWatchdog>(socket);
    }
    watched(m_watchdog.get(), logonLimit, logonDeadline, [this, &db] { m_dialect->opened(db); });
}

std::unique_ptr<DriverCursor> QtSqlDriverSession::execute(const QString& sql, const BindList& binds)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("ORA-03114"), QStringLiteral("not connected to ORACLE"));
    std::unique_ptr<DriverCursor> cursor;
    watched(m_watchdog.get(), m_statementLimit, statementDeadline, [&] { cursor = run(db, sql, binds); });
    return cursor;
}

bool QtSqlDriverSession::cancel()
{
    return m_dialect->cancel();
}

std::unique_ptr<DriverCursor> QtSqlDriverSession::run(QSqlDatabase& db, const QString& sql, const BindList& binds)
{
    if (m_dialect->runItself(db, sql))
        return nullptr;
    SqlDialect::Statement statement = m_dialect->translate(db, sql, binds);
    QSqlQuery query(db);
    for (int i = 0; i < statement.steps.size(); ++i) {
        const QString& text = statement.steps[i];
        query = QSqlQuery(db);
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        switch (m_dialect->binding()) {
        case SqlDialect::Binding::Inline:
            if (!query.exec(text))
                throw m_dialect->error(query.lastError());
            continue;
        case SqlDialect::Binding::ByPosition: {
            const auto occurrences = SqlParameterScanner::scan(text);
            QString positional = text;
            for (auto it = occurrences.rbegin(); it != occurrences.rend(); ++it)
                positional.replace(it->position, it->length, QLatin1String("?"));
            if (!query.prepare(positional))
                throw m_dialect->error(query.lastError());
            for (const auto& o : occurrences)
                query.addBindValue(valueOf(binds, o.name));
            break;
        }
        case SqlDialect::Binding::ByName:
            if (!query.prepare(text))
                throw m_dialect->error(query.lastError());
            for (const QString& name : SqlParameterScanner::names(text))
                query.bindValue(QLatin1Char(':') + name, valueOf(binds, name));
            break;
        }
        if (!query.exec())
            throw m_dialect->error(query.lastError());
    }
    if (!query.isSelect())
        return nullptr;
    return std::make_unique<QtSqlCursor>(std::move(query), std::move(statement.columns), m_dialect, m_watchdog, m_statementLimit);
}
