#include "Connection.h"

#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "DriverRegistry.h"

#include <QPointer>

const QString Connection::DatabaseParam = QStringLiteral("Database");
const QString Connection::UserNameParam = QStringLiteral("User_Name");
const QString Connection::PasswordParam = QStringLiteral("Password");

Connection::Connection(QObject* parent)
    : QObject(parent)
{
}

Connection::Connection(const Settings& settings, QObject* parent)
    : QObject(parent)
    , m_params(settings.params)
    , m_driverName(settings.driverName)
    , m_mapping(settings.mapping)
    , m_beforeConnect(settings.beforeConnect)
    , m_afterConnect(settings.afterConnect)
{
}

Connection::~Connection()
{
    close();
}

Connection::Settings Connection::settings() const
{
    return Settings{m_params, m_driverName, m_mapping, m_beforeConnect, m_afterConnect};
}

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
    QString driver = m_driverName;
    if (driver.isEmpty()) {
        const DeploymentSettings settings = DeploymentSettings::load();
        settings.checkDriver(DriverRegistry::names());
        driver = settings.driver();
    }
    std::unique_ptr<DriverSession> session = DriverRegistry::create(driver);
    session->open(m_params);
    {
        const std::lock_guard<std::mutex> lock(m_sessionMutex);
        m_session = std::move(session);
    }
    if (m_afterConnect)
        m_afterConnect(*this);
}

void Connection::close()
{
    std::unique_ptr<DriverSession> ending;
    {
        const std::lock_guard<std::mutex> lock(m_sessionMutex);
        ending = std::move(m_session);
    }
    // Logged off outside the lock: a cancel waits for no server meanwhile, and finds no session.
    ending.reset();
}

bool Connection::cancel()
{
    const std::lock_guard<std::mutex> lock(m_sessionMutex);
    return m_session && m_session->cancel();
}

namespace {

// A cursor that tells its connection when a fetch finds the session lost.
class WatchedCursor : public DriverCursor
{
public:
    WatchedCursor(std::unique_ptr<DriverCursor> cursor, std::function<void()> lost)
        : m_cursor(std::move(cursor))
        , m_lost(std::move(lost))
    {
    }
    const std::vector<ServerColumn>& columns() const override { return m_cursor->columns(); }
    bool fetch(std::vector<QVariant>& row) override
    {
        try {
            return m_cursor->fetch(row);
        } catch (const DatabaseError& e) {
            if (e.connectionLost())
                m_lost();
            throw;
        }
    }

private:
    std::unique_ptr<DriverCursor> m_cursor;
    std::function<void()> m_lost;
};

} // namespace

std::unique_ptr<DriverCursor> Connection::execute(const QString& sql, const BindList& binds)
{
    if (!isConnected())
        open();
    DriverSession* session = m_session.get();
    // Closes this connection if it still runs on the session that was lost.
    auto lost = [connection = QPointer<Connection>(this), session] {
        if (connection && connection->m_session.get() == session)
            connection->close();
    };
    std::unique_ptr<DriverCursor> cursor;
    try {
        cursor = session->execute(sql, binds);
    } catch (const DatabaseError& e) {
        if (e.connectionLost())
            lost();
        throw;
    }
    if (!cursor)
        return nullptr;
    return std::make_unique<WatchedCursor>(std::move(cursor), lost);
}
