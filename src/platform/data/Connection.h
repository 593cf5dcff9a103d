#pragma once

#include "ConnectionParams.h"
#include "DriverSession.h"
#include "TypeMapping.h"

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

// A database connection: a parameter list, the driver that serves it, hooks around connecting
// and the type mapping its queries deliver fields by. There is no login prompt: missing or
// wrong credentials fail the connect with the driver's error. A statement run while the
// connection is closed connects it first with the parameters it holds. A statement or a fetch
// that finds the session lost (the server down, the network broken) closes the connection as it
// fails: the next statement connects again, hooks and all, once the server is back.
class Connection : public QObject
{
    Q_OBJECT

public:
    using Hook = std::function<void(Connection&)>;

    // What makes a connection of the same kind: parameters, driver, type mapping and hooks. A
    // connection and its server session belong to the thread that uses them, so another thread
    // makes its own connection from these rather than sharing the object.
    struct Settings
    {
        ConnectionParams params;
        QString driverName;
        TypeMapping mapping;
        Hook beforeConnect;
        Hook afterConnect;
    };

    static const QString DatabaseParam; // "Database"
    static const QString UserNameParam; // "User_Name"
    static const QString PasswordParam; // "Password"

    explicit Connection(QObject* parent = nullptr);
    // A closed connection made with another one's settings.
    explicit Connection(const Settings& settings, QObject* parent = nullptr);
    ~Connection() override;

    Settings settings() const;

    const ConnectionParams& params() const { return m_params; }
    // Changing a parameter of an open connection closes it first.
    void setParams(const ConnectionParams& params);
    QString param(const QString& name) const { return m_params.value(name); }
    void setParam(const QString& name, const QString& value);
    void removeParam(const QString& name);

    // The driver that serves this connection; empty (the default) takes the deployment setting.
    QString driverName() const { return m_driverName; }
    void setDriverName(const QString& name) { m_driverName = name; }

    const TypeMapping& typeMapping() const { return m_mapping; }
    void setTypeMapping(const TypeMapping& mapping) { m_mapping = mapping; }

    void setBeforeConnect(Hook hook) { m_beforeConnect = std::move(hook); }
    void setAfterConnect(Hook hook) { m_afterConnect = std::move(hook); }

    bool isConnected() const { return m_session != nullptr; }
    // Runs the before-connect hook, logs on, then runs the after-connect hook. When the
    // after-connect hook fails the connection stays open and the error goes to the caller.
    void open();
    void close();

    // Asks the server to stop the statement that runs on this connection now; safe to call from
    // another thread while this connection's own thread waits on that statement. The statement
    // then fails with ORA-01013. False when nothing is connected or the driver cannot cancel.
    bool cancel();

    // Runs one statement, connecting first when closed. A query gives a cursor, anything else null.
    std::unique_ptr<DriverCursor> execute(const QString& sql, const BindList& binds);

private:
    void closeIfChanged(const ConnectionParams& next);

    ConnectionParams m_params;
    QString m_driverName;
    TypeMapping m_mapping;
    Hook m_beforeConnect;
    Hook m_afterConnect;
    std::unique_ptr<DriverSession> m_session;
    // Held while the session is made current, closed or asked to cancel: a cancel from another
    // thread never meets a session being destroyed.
    std::mutex m_sessionMutex;
};
