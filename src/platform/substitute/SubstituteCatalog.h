#pragma once

#include "OracleCatalog.h"

class SqliteDatabase;

// The tables the substitute server shows as Oracle tables: every SQLite table or view whose name
// has the form "schema.table" (a view a DBA defines over the contract's tables is read as Oracle
// reads one). Tables without a schema are the server's own bookkeeping and stay invisible to
// statements.
class SubstituteCatalog
{
public:
    static OracleCatalog read(const SqliteDatabase& db);
};
