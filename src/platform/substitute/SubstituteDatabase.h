#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class SqliteDatabase;

// A substitute server's database file: the host ERP's tables (as "schema.table" SQLite tables
// with Oracle column declarations) and the server's own bookkeeping (logins, the role and its
// password, the companies each login may work with, the clock offset). Passwords are stored as
// salted hashes only. Used to build the demo database and test fixtures.
class SubstituteDatabase
{
public:
    static constexpr const char* RoleName = "TARVO_USER";

    // Creates a new file with the schema; throws when the file exists already.
    static SubstituteDatabase create(const QString& path, const QString& rolePassword);
    // Opens an existing file for writing.
    explicit SubstituteDatabase(const QString& path);
    ~SubstituteDatabase();
    SubstituteDatabase(SubstituteDatabase&&) noexcept;

    // The ten tables of the ERP, as statements name them.
    static QStringList tableNames();

    void addLogin(const QString& user, const QString& password);
    void grantCompany(const QString& user, int company);
    void setRolePassword(const QString& password);
    // Seconds SYSDATE runs ahead of (or, negative, behind) this machine's clock.
    void setClockOffset(qint64 seconds);

    // Runs SQLite statements on the file, to load fixture data.
    void exec(const QString& sql);
    SqliteDatabase& sqlite() { return *m_db; }

private:
    SubstituteDatabase(std::unique_ptr<SqliteDatabase> db);
    std::unique_ptr<SqliteDatabase> m_db;
};
