#pragma once

#include "ServerColumn.h"

#include <QStringList>
#include <utility>
#include <vector>

class SqliteDatabase;

// The tables the substitute server shows as Oracle tables: every SQLite table whose name has
// the form "schema.table", with its columns typed by their Oracle declarations
// (NUMBER, NUMBER(p), NUMBER(p,s), VARCHAR2(n), CHAR(n), DATE). Tables without a schema are the
// server's own bookkeeping and stay invisible to statements.
class OracleCatalog
{
public:
    struct Table
    {
        QString schema;      // upper case
        QString name;        // upper case
        QString storageSql;  // the table as the server's FROM clause writes it, quoted
        std::vector<ServerColumn> columns;
    };

    static OracleCatalog read(const SqliteDatabase& db);
    // For a server that describes its tables itself (PostgreSQL).
    void add(Table table) { m_tables.push_back(std::move(table)); }
    static ServerColumn columnFromDeclaration(const QString& name, const QString& declaration, bool notNull);

    // [schema.]table, names in upper case; a bare name matches when exactly one schema has it.
    const Table* find(const QStringList& parts) const;
    const std::vector<Table>& tables() const { return m_tables; }

private:
    std::vector<Table> m_tables;
};
