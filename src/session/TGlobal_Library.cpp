#include "TGlobal_Library.h"

#include "Connection.h"
#include "DeploymentSettings.h"
#include "OperationLog.h"
#include "Query.h"
#include "ServerStatements.h"

#include <QLocale>
#include <cmath>

TGlobal_Library* Global_Library = nullptr;

namespace {

// The first row's first value of a one-off statement on the main connection.
QVariant firstValue(const QString& sql)
{
    Query query;
    query.setConnection(Global_Library->DBXConnection);
    query.setSql(sql);
    std::unique_ptr<DriverCursor> cursor = query.openCursor();
    std::vector<QVariant> row;
    return cursor->fetch(row) ? row.at(0) : QVariant();
}

void runBlock(Connection& connection, const QString& sql, double empresa)
{
    Query query;
    query.setConnection(&connection);
    query.setSql(sql);
    if (!query.params().empty())
        query.setParamValue(QStringLiteral("empresa"), empresa);
    query.execSql();
}

} // namespace

TGlobal_Library::TGlobal_Library(QObject* owner)
    : QObject(owner)
    , DBXConnection(new Connection(this))
    , SQLconectionThreads(new Connection(this))
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection->setObjectName(QStringLiteral("DBXConnection"));
    DBXConnection->setParam(QStringLiteral("DriverID"), QStringLiteral("Ora"));
    DBXConnection->setTypeMapping(dataTypeMapping());
    DBXConnection->setAfterConnect([this](Connection& c) { DBXConnectionAfterConnect(&c); });
    SQLconectionThreads->setObjectName(QStringLiteral("SQLconectionThreads"));
    SQLconectionThreads->setBeforeConnect([this](Connection& c) { SQLconectionThreadsBeforeConnect(&c); });
    FormCreate(this);
}

TGlobal_Library::~TGlobal_Library()
{
    SQLconectionThreads->close();
    DBXConnection->close();
}

TypeMapping TGlobal_Library::dataTypeMapping()
{
    const int any = TypeMapping::Any;
    return TypeMapping({
        {FieldType::FmtBCD, 0, 38, 1, 38, FieldType::Double},
        {FieldType::BCD, 0, 2, 0, 0, FieldType::SByte},
        {FieldType::BCD, 3, 4, 0, 0, FieldType::Int16},
        {FieldType::BCD, 5, 8, 0, 0, FieldType::Int32},
        {FieldType::DateTime, any, any, any, any, FieldType::DateTimeStamp},
    });
}

void TGlobal_Library::FormCreate(QObject*)
{
    SQLconectionThreads->close();
}

void TGlobal_Library::DBXConnectionAfterConnect(QObject* Sender)
{
    Connection& connection = *static_cast<Connection*>(Sender);
    // rolePassword() refuses a password not of its documented form before it reaches SQL text.
    const QString rolePassword = DeploymentSettings::load().rolePassword();
    {
        Query role;
        role.setConnection(&connection);
        role.setSql(ServerStatements::setRolePrefix() + rolePassword);
        role.execSql();
    }
    runBlock(connection, ServerStatements::setNlsParameters(), 0);
    // The company is decimal text in the system's notation; anything unreadable is company 0,
    // and so is a value no company code can be (nan, inf, beyond a 32-bit code): the server
    // would otherwise be handed a number it cannot convert.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double empresa = locale.toDouble(connection.param(QStringLiteral("DEFAULT COMPANY")), &ok);
    const bool usable = ok && std::isfinite(empresa) && std::fabs(empresa) <= 2147483647.0;
    runBlock(connection, ServerStatements::setEmpresa(), usable ? empresa : 0.0);
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect(QObject* Sender)
{
    Connection& connection = *static_cast<Connection*>(Sender);
    connection.setParams(DBXConnection->params());
    connection.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    runBlock(*DBXConnection, ServerStatements::setEmpresa(), codigo_empresa);
}

void TGlobal_Library::SaveLog(const QString& msg, const QString& Nome)
{
    OperationLog::append(OperationLog::defaultFolder(), msg, Nome, QDateTime::currentDateTime());
}

QVariant GetEmpresaPadrao()
{
    const QVariant empresa = firstValue(ServerStatements::getEmpresa());
    const double code = empresa.isNull() ? 0 : empresa.toDouble();
    // A company in force beyond an int (a DEFAULT COMPANY of 1e308) is no company: casting it
    // would be undefined.
    return QVariant(std::fabs(code) < 2147483648.0 ? int(code) : 0);
}

QDateTime GetDataHoraServidor()
{
    return firstValue(ServerStatements::serverClock()).toDateTime();
}
