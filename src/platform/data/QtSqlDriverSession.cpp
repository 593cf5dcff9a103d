#include "QtSqlDriverSession.h"

#include "DatabaseError.h"
#include "DeploymentSettings.h"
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

DatabaseError toDatabaseError(const QSqlError& error)
{
    // QOCI reports "ORA-nnnnn: text" in the database text; keep the server's code apart.
    const QString text = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed();
    const int colon = text.indexOf(QLatin1Char(':'));
    if (text.startsWith(QLatin1String("ORA-")) && colon > 0)
        return DatabaseError(text.left(colon), text.mid(colon + 1).trimmed());
    return DatabaseError(error.nativeErrorCode(), text);
}

int typeIdOf(const QSqlField& field)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return field.metaType().id();
#else
    return int(field.type());
#endif
}

class QtSqlCursor : public DriverCursor
{
public:
    explicit QtSqlCursor(QSqlQuery&& query)
        : m_query(std::move(query))
    {
        const QSqlRecord record = m_query.record();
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
            m_columns.push_back(column);
        }
    }

    const std::vector<ServerColumn>& columns() const override { return m_columns; }

    bool fetch(std::vector<QVariant>& row) override
    {
        if (!m_query.next()) {
            if (m_query.lastError().isValid())
                throw toDatabaseError(m_query.lastError());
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
};

QString odbcQuoted(const QString& value)
{
    // Values with ODBC's special characters are wrapped in braces, closing braces doubled.
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

QtSqlDriverSession::QtSqlDriverSession(const QString& qtDriver)
    : m_qtDriver(qtDriver.toUpper())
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
    if (!QSqlDatabase::isDriverAvailable(m_qtDriver))
        throw DatabaseError(QString(), QStringLiteral("The Qt SQL driver %1 is not installed.").arg(m_qtDriver));
    QSqlDatabase db = QSqlDatabase::addDatabase(m_qtDriver, m_connectionName);
    const QString server = params.value(QStringLiteral("Database"));
    const QString user = params.value(QStringLiteral("User_Name"));
    const QString password = params.value(QStringLiteral("Password"));
    if (m_qtDriver == QLatin1String("QODBC")) {
        const QString driver = DeploymentSettings::load().odbcDriver();
        db.setDatabaseName(QStringLiteral("DRIVER=%1;DBQ=%2;UID=%3;PWD=%4")
                               .arg(odbcQuoted(driver), odbcQuoted(server), odbcQuoted(user), odbcQuoted(password)));
    } else {
        db.setDatabaseName(server);
        db.setUserName(user);
        db.setPassword(password);
    }
    if (!db.open())
        throw toDatabaseError(db.lastError());
}

std::unique_ptr<DriverCursor> QtSqlDriverSession::execute(const QString& sql, const BindList& binds)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);

    auto valueOf = [&binds](const QString& name) {
        for (const auto& b : binds) {
            if (b.first.compare(name, Qt::CaseInsensitive) == 0)
                return b.second;
        }
        return QVariant();
    };
    const auto occurrences = SqlParameterScanner::scan(sql);
    if (m_qtDriver == QLatin1String("QODBC")) {
        // ODBC binds by position: every occurrence becomes "?" and is bound in turn.
        QString positional = sql;
        for (auto it = occurrences.rbegin(); it != occurrences.rend(); ++it)
            positional.replace(it->position, it->length, QLatin1String("?"));
        if (!query.prepare(positional))
            throw toDatabaseError(query.lastError());
        for (const auto& o : occurrences)
            query.addBindValue(valueOf(o.name));
    } else {
        if (!query.prepare(sql))
            throw toDatabaseError(query.lastError());
        for (const QString& name : SqlParameterScanner::names(sql))
            query.bindValue(QLatin1Char(':') + name, valueOf(name));
    }
    if (!query.exec())
        throw toDatabaseError(query.lastError());
    if (!query.isSelect())
        return nullptr;
    return std::make_unique<QtSqlCursor>(std::move(query));
}
