#pragma once

#include "ConnectionParams.h"

#include <QString>

// The administrator's work of preparing a PostgreSQL database for the module: the server
// contract, logins, the rows of a day. The administrator's parameters are a connection text's:
// "SERVER NAME" as //host:port/database, "USER NAME" and "PASSWORD" of a superuser. Only the
// command-line tool (and tests) link it: the module itself never administers its server.
class PostgresSetup
{
public:
    // Creates or brings up to date the contract's roles, schemas, tables and functions, and sets the
    // role's password (kept as a salted verifier). Throws DatabaseError, and ORA-01031 naming them,
    // changing nothing, where the role or a login may run a SECURITY DEFINER function without a
    // fixed search_path.
    static void installContract(const ConnectionParams& admin, const QString& rolePassword);
    // Creates the login, or sets its password when it exists (sent as a SCRAM-SHA-256 verifier);
    // Oracle's logins are upper case.
    static void addLogin(const ConnectionParams& admin, const QString& login, const QString& password);
    // Replaces the rows of the ERP's tables and the companies each login may work with by those of
    // a substitute server's database file: the same day on both servers.
    static void copyDay(const ConnectionParams& admin, const QString& substituteFile);
};
