#include "QtSqlDriverSession.h"

#include "DatabaseError.h"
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
    QtSqlCursor(QSqlQuery&& query, std::vector<ServerColumn> columns, std::shared_ptr<const SqlDialect> dialect)
        : m_query(std::move(query))
        , m_columns(columns.empty() ? describe(m_query.record()) : std::move(columns))
        , m_dialect(std::move(dialect))
    {
    }

    const std::vector<ServerColumn>& columns() const override { return m_columns; }

    bool fetch(std::vector<QVariant>& row) override
    {
        if (!m_query.next()) {
            if (m_query.lastError().isValid())
                throw m_dialect->error(m_query.lastError());
            return false;
        }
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
    m_dialect->opened(db);
}

std::unique_ptr<DriverCursor> QtSqlDriverSession::execute(const QString& sql, const BindList& binds)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("ORA-03114"), QStringLiteral("not connected to ORACLE"));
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
    return std::make_unique<QtSqlCursor>(std::move(query), std::move(statement.columns), m_dialect);
}
