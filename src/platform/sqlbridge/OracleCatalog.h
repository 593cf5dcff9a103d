#pragma once

#include "ServerColumn.h"

#include <QStringList>
#include <utility>
#include <vector>

// The tables a server shows as Oracle tables, with their columns typed by their Oracle
// declarations (NUMBER, NUMBER(p), NUMBER(p,s), VARCHAR2(n), CHAR(n), DATE). Each server reads
// its own (SubstituteCatalog, PostgresDialect).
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

    void add(Table table) { m_tables.push_back(std::move(table)); }
    static ServerColumn columnFromDeclaration(const QString& name, const QString& declaration, bool notNull);

    // [schema.]table, names in upper case; a bare name matches when exactly one schema has it.
    const Table* find(const QStringList& parts) const;
    const std::vector<Table>& tables() const { return m_tables; }

private:
    std::vector<Table> m_tables;
};
