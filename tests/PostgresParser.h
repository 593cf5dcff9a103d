#pragma once

#include <QString>

// PostgreSQL's own parser (libpg_query), with no server behind it, on the text the statement
// bridge writes for PostgreSQL.
class PostgresParser
{
public:
    // Empty when the text parses, else the parser's message and the position it names. The
    // bridge's parameters ("?n", outside quoted text and names) are read as PostgreSQL's own
    // ($n): the session puts a literal value in their place.
    static QString error(const QString& bridgeText);
};
