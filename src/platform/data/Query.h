#pragma once

#include "DriverSession.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class Connection;

// A statement with named parameters on a connection. A name written twice in the text is one
// parameter. Values are bound as the server expects them: numbers as doubles, dates as
// date-times (with their time of day), text as strings, or null.
class Query : public QObject
{
    Q_OBJECT

public:
    // The type a parameter is declared with; values are converted to it as they are set.
    enum class ParamType { Unknown, Float, Date, String };

    struct Param
    {
        QString name;
        QVariant value;
        ParamType type = ParamType::Unknown;
    };

    explicit Query(QObject* parent = nullptr);

    Connection* connection() const { return m_connection; }
    void setConnection(Connection* connection) { m_connection = connection; }

    const QString& sql() const { return m_sql; }
    // Replaces the text; parameters that keep their name keep their value and type.
    void setSql(const QString& sql);

    const std::vector<Param>& params() const { return m_params; }
    // Names compared without letter case; both throw DatabaseError when the text has no such
    // parameter. A value that does not convert to the declared type throws ConversionError;
    // null stays null.
    void setParamType(const QString& name, ParamType type);
    void setParamValue(const QString& name, const QVariant& value);
    QVariant paramValue(const QString& name) const;

    // Runs the text as a query and returns its rows.
    std::unique_ptr<DriverCursor> openCursor() const;
    // Runs the text as a command (a block, SET ROLE, ...).
    void execSql() const;
    // The parameter values as the statement is bound with them (names in lower case).
    BindList binds() const;

private:
    Param& param(const QString& name);
    const Param* findParam(const QString& name) const;
    std::unique_ptr<DriverCursor> run() const;

    Connection* m_connection = nullptr;
    QString m_sql;
    std::vector<Param> m_params;
};
