#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
class DatabaseError;
class SqliteStatement;

// An SQLite database file: the substitute server's storage. With SqliteStatement, the only
// code that talks to the SQLite C API, so that a Qt build bundling its own SQLite never mixes
// the two libraries on one handle.
class SqliteDatabase
{
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    // A scalar function: gets its arguments (null, qlonglong, double or QString) and returns a
    // value of the same kinds. A DatabaseError thrown inside fails the statement with its text.
    using Function = std::function<QVariant(const std::vector<QVariant>& args)>;

    // Throws DatabaseError when the file cannot be opened in that mode: ORA-12154 when it is
    // missing or no database, ORA-00054 while another program holds it locked, ORA-01113 when an
    // interrupted writer left a journal that cannot be rolled back. A read-only open rolls such a
    // journal back first, as the server's own recovery would, when the file may be written.
    SqliteDatabase(const QString& path, Mode mode);
    ~SqliteDatabase();

    void exec(const QString& sql);
    std::unique_ptr<SqliteStatement> prepare(const QString& sql) const;
    // nargs -1 takes any number of arguments. Deterministic functions may be factored out by SQLite.
    void createFunction(const QString& name, int nargs, bool deterministic, Function function);

    bool hasTable(const QString& name) const;
    // Stops the statement running on this database now; from another thread than the one running
    // it, never while the database is being closed. The statement fails with ORA-01013.
    void interrupt() const;
    QString path() const { return m_path; }

    static QString libraryVersion();
    // The error a failed SQLite call stands for, in Oracle's terms: locks, changed or damaged
    // files, failed reads and a full disk get their own codes; errors raised by the substitute's
    // functions keep theirs; anything else is an internal error of the substitute.
    static DatabaseError errorOf(sqlite3* db, int rc);
    // The error of a read that saw the file change under it.
    static DatabaseError changedFile();
    // How long a statement waits for another program's write lock before it fails with ORA-00054.
    static constexpr int BusyTimeoutMs = 3000;

private:
    void openHandle(const QString& path, int flags);
    void firstRead(const QString& path, Mode mode);

    QString m_path;
    std::shared_ptr<sqlite3> m_db;
};
