#pragma once

#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement. Part of the substitute's single seam over the SQLite C API:
// nothing else in the module includes sqlite3.h. It keeps its database handle alive.
class SqliteStatement
{
public:
    SqliteStatement(std::shared_ptr<sqlite3> db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds by 1-based position: null, double, integer, text; date-times are bound as the
    // substitute stores them ("YYYY-MM-DD HH:MM:SS").
    void bind(int position, const QVariant& value);
    int parameterCount() const;
    // Steps once; true while a row is available. Throws DatabaseError on failure.
    bool step();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    double columnDouble(int column) const;
    qint64 columnInt64(int column) const;
    QString columnText(int column) const;
    // Raw UTF-8 bytes of a text value, valid until the next step.
    const char* columnUtf8(int column, int* length) const;
    // Null, qlonglong, double or QString.
    QVariant columnValue(int column) const;

private:
    std::shared_ptr<sqlite3> m_db;
    sqlite3_stmt* m_stmt = nullptr;
};
