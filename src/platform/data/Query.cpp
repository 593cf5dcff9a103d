#include "Query.h"

#include "Connection.h"
#include "ConversionError.h"
#include "DatabaseError.h"
#include "SqlParameterScanner.h"
#include "UtcDateTime.h"

#include <QDateTime>

Query::Query(QObject* parent)
    : QObject(parent)
{
}

void Query::setSql(const QString& sql)
{
    std::vector<Param> next;
    for (const QString& name : SqlParameterScanner::names(sql)) {
        const Param* old = findParam(name);
        next.push_back(old ? Param{name, old->value, old->type} : Param{name, QVariant(), ParamType::Unknown});
    }
    m_sql = sql;
    m_params = std::move(next);
}

const Query::Param* Query::findParam(const QString& name) const
{
    for (const Param& p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Query::Param& Query::param(const QString& name)
{
    const Param* p = findParam(name);
    if (!p)
        throw DatabaseError(QString(), QStringLiteral("Parameter [%1] not found").arg(name));
    return const_cast<Param&>(*p);
}

static QVariant normalised(const QVariant& value)
{
    if (value.isNull())
        return QVariant();
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::QString:
        return value;
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return UtcDateTime::of(t.date(), t.time());
    }
    case QMetaType::QDate:
        return UtcDateTime::of(value.toDate(), QTime(0, 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toDouble();
    default:
        return value.toString();
    }
}

void Query::setParamType(const QString& name, ParamType type)
{
    param(name).type = type;
}

void Query::setParamValue(const QString& name, const QVariant& value)
{
    Param& p = param(name);
    QVariant v = normalised(value);
    if (!v.isNull()) {
        bool ok = true;
        switch (p.type) {
        case ParamType::Float:
            v = v.toDouble(&ok);
            if (!ok)
                throw ConversionError(ConversionError::typeName(value), QStringLiteral("Double"));
            break;
        case ParamType::Date:
            if (v.userType() != QMetaType::QDateTime)
                throw ConversionError(ConversionError::typeName(value), QStringLiteral("Date"));
            break;
        case ParamType::String:
            v = v.toString();
            break;
        case ParamType::Unknown:
            break;
        }
    }
    p.value = v;
}

QVariant Query::paramValue(const QString& name) const
{
    return const_cast<Query*>(this)->param(name).value;
}

BindList Query::binds() const
{
    BindList list;
    list.reserve(m_params.size());
    for (const Param& p : m_params)
        list.emplace_back(p.name.toLower(), p.value);
    return list;
}

std::unique_ptr<DriverCursor> Query::run() const
{
    if (!m_connection)
        throw DatabaseError(QString(), QStringLiteral("Query %1 has no connection").arg(objectName()));
    return m_connection->execute(m_sql, binds());
}

std::unique_ptr<DriverCursor> Query::openCursor() const
{
    std::unique_ptr<DriverCursor> cursor = run();
    if (!cursor)
        throw DatabaseError(QString(), QStringLiteral("Query %1 returned no result set").arg(objectName()));
    return cursor;
}

void Query::execSql() const
{
    run();
}
