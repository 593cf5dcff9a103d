#pragma once

// A PostgreSQL server as the module's database: the driver "QPSQL" for connections.
// (PostgresSetup, apart, prepares such a database.)
class PostgresServer
{
public:
    static constexpr const char* DriverName = "QPSQL";

    // Makes the driver known to connections; safe to call more than once.
    static void registerDriver();
};
