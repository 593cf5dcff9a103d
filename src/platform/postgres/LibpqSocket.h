#pragma once

#include <QtGlobal>

class QSqlDatabase;

// The socket of a QPSQL connection, read with libpq's PQsocket from the driver's own handle.
// The function is taken from the libpq the driver already loaded, never from a copy the module
// would load or link itself: the module runs in the plants with Oracle's client alone, where no
// libpq exists, and a second libpq could read a connection laid out by another build.
class LibpqSocket
{
public:
    // -1 when the connection is closed, is no QPSQL one, or no libpq is loaded by that name.
    static qintptr of(const QSqlDatabase& db);
    // The driver's PGconn*, or null when the connection is closed or no QPSQL one.
    static const void* connectionOf(const QSqlDatabase& db);
};
