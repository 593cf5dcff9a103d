#pragma once

#include "OracleCatalog.h"

class SqliteDatabase;

// The tables the substitute server shows as Oracle tables: every SQLite table whose name has the
// form "schema.table". Tables without a schema are the server's own bookkeeping and stay
// invisible to statements.
class SubstituteCatalog
{
public:
    static OracleCatalog read(const SqliteDatabase& db);
};
