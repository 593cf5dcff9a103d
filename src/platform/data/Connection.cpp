#include "Connection.h"

#include "DeploymentSettings.h"
#include "DriverRegistry.h"

const QString Connection::DatabaseParam = QStringLiteral("Database");
const QString Connection::UserNameParam = QStringLiteral("User_Name");
const QString Connection::PasswordParam = QStringLiteral("Password");

Connection::Connection(QObject* parent)
    : QObject(parent)
{
}

Connection::~Connection() = default;

void Connection::closeIfChanged(const ConnectionParams& next)
{
    if (next != m_params)
        close();
}

void Connection::setParams(const ConnectionParams& params)
{
    closeIfChanged(params);
    m_params = params;
}

void Connection::setParam(const QString& name, const QString& value)
{
    ConnectionParams next = m_params;
    next.setValue(name, value);
    setParams(next);
}

void Connection::removeParam(const QString& name)
{
    ConnectionParams next = m_params;
    next.remove(name);
    setParams(next);
}

void Connection::open()
{
    if (isConnected())
        return;
    if (m_beforeConnect)
        m_beforeConnect(*this);
    const QString driver = m_driverName.isEmpty() ? DeploymentSettings::load().driver() : m_driverName;
    std::unique_ptr<DriverSession> session = DriverRegistry::create(driver);
    session->open(m_params);
    m_session = std::move(session);
    if (m_afterConnect)
        m_afterConnect(*this);
}

void Connection::close()
{
    m_session.reset();
}

std::unique_ptr<DriverCursor> Connection::execute(const QString& sql, const BindList& binds)
{
    if (!isConnected())
        open();
    return m_session->execute(sql, binds);
}
