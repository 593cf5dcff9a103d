#include "OracleDialect.h"

#include "DeploymentSettings.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {

QString odbcQuoted(const QString& value)
{
    // Values with ODBC's special characters are wrapped in braces, closing braces doubled.
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

OracleDialect::OracleDialect(const QString& qtDriver)
    : m_qtDriver(qtDriver.toUpper())
{
}

SqlDialect::Binding OracleDialect::binding() const
{
    // ODBC binds by position only.
    return m_qtDriver == QLatin1String("QODBC") ? Binding::ByPosition : Binding::ByName;
}

void OracleDialect::configure(QSqlDatabase& db, const ConnectionParams& params) const
{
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
}

DatabaseError OracleDialect::error(const QSqlError& error) const
{
    // QOCI reports "ORA-nnnnn: text" in the database text; keep the server's code apart.
    const QString text = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed();
    const int colon = text.indexOf(QLatin1Char(':'));
    if (text.startsWith(QLatin1String("ORA-")) && colon > 0)
        return DatabaseError(text.left(colon), text.mid(colon + 1).trimmed());
    return DatabaseError(error.nativeErrorCode(), text);
}
