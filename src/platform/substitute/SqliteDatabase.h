#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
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

    // Throws DatabaseError (ORA-12154) when the file cannot be opened in that mode.
    SqliteDatabase(const QString& path, Mode mode);
    ~SqliteDatabase();

    void exec(const QString& sql);
    std::unique_ptr<SqliteStatement> prepare(const QString& sql) const;
    // nargs -1 takes any number of arguments. Deterministic functions may be factored out by SQLite.
    void createFunction(const QString& name, int nargs, bool deterministic, Function function);

    static QString libraryVersion();

private:
    std::shared_ptr<sqlite3> m_db;
};
