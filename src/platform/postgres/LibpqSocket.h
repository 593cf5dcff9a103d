#pragma once

#include <QtGlobal>

class QSqlDatabase;

// The socket of a QPSQL connection, read with libpq's PQsocket (of the libpq the driver loaded,
// LoadedLibpq) from the driver's own handle.
class LibpqSocket
{
public:
    // -1 when the connection is closed, is no QPSQL one, or no libpq is loaded by that name.
    static qintptr of(const QSqlDatabase& db);
    // The driver's PGconn*, or null when the connection is closed or no QPSQL one.
    static const void* connectionOf(const QSqlDatabase& db);
};
