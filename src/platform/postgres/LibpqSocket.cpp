#include "LibpqSocket.h"

#include "LoadedLibpq.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace {

// int PQsocket(const PGconn*)
using SocketFunction = int (*)(const void*);

} // namespace

const void* LibpqSocket::connectionOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    // Qt 5 names the handle's type as QPSQL declares it, Qt 6 as the compiler does (PGconn is
    // libpq's name for struct pg_conn).
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

qintptr LibpqSocket::of(const QSqlDatabase& db)
{
    const void* connection = connectionOf(db);
    const auto socket = reinterpret_cast<SocketFunction>(LoadedLibpq::function("PQsocket"));
    if (!connection || !socket)
        return -1;
    const int number = socket(connection);
    return number < 0 ? -1 : qintptr(number);
}
