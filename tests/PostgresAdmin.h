#pragma once

#include <QString>

// The private test server's superuser in a session of its own, outside the module: row-level
// security does not hold it, and it sees and ends the module's sessions as a DBA's console does.
// The server is the one CTest starts into PREEMBARQUE_PG_DIR.
class PostgresAdmin
{
public:
    explicit PostgresAdmin(const QString& connectionName);
    ~PostgresAdmin();
    PostgresAdmin(const PostgresAdmin&) = delete;
    PostgresAdmin& operator=(const PostgresAdmin&) = delete;

    // The folder of the private server: admin.txt, the demo's connection text and settings.
    static QString serverDir();

    // The first value of the statement's first row (empty for none or null), or "error: " and
    // the server's message. A restart ends this session too: the statement then goes once more
    // on a new one.
    QString run(const QString& sql);
    // Has the server read its settings again; true once the setting named has the value given,
    // in force for every new session then.
    bool reload(const QString& name, const QString& value);

private:
    QString m_name;
};
