#include "PostgresAdmin.h"

#include "ConnectionParams.h"
#include "PostgresDialect.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

PostgresAdmin::PostgresAdmin(const QString& connectionName)
    : m_name(connectionName)
{
    QFile file(serverDir() + QStringLiteral("/admin.txt"));
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    const ConnectionParams admin = ConnectionParams::parse(text);
    const PostgresDialect::Address a = PostgresDialect::parseAddress(admin.value(QStringLiteral("SERVER NAME")));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(a.database);
    db.setUserName(admin.value(QStringLiteral("USER NAME")));
    db.setPassword(admin.value(QStringLiteral("PASSWORD")));
    db.open();
}

PostgresAdmin::~PostgresAdmin()
{
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QString PostgresAdmin::serverDir()
{
    return qEnvironmentVariable("PREEMBARQUE_PG_DIR");
}

QString PostgresAdmin::run(const QString& sql)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen() && !db.open())
        return QStringLiteral("error: ") + db.lastError().text();
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        db.close();
        if (!db.open() || !q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().text();
    }
    return q.next() ? q.value(0).toString() : QString();
}

bool PostgresAdmin::reload(const QString& name, const QString& value)
{
    run(QStringLiteral("SELECT pg_reload_conf()"));
    for (int i = 0; i < 200; ++i) {
        if (run(QStringLiteral("SELECT current_setting('%1')").arg(name)) == value)
            return true;
        QThread::msleep(50);
    }
    return false;
}
