#include "LibpqSocket.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// int PQsocket(const PGconn*)
using SocketFunction = int (*)(const void*);

SocketFunction loadedPQsocket()
{
#if defined(Q_OS_WIN)
    const HMODULE library = GetModuleHandleW(L"libpq.dll");
    if (!library)
        return nullptr;
    // Through the one function type that converts to any other without a warning.
    return reinterpret_cast<SocketFunction>(reinterpret_cast<void (*)()>(GetProcAddress(library, "PQsocket")));
#else
    void* library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* function = dlsym(library, "PQsocket");
    dlclose(library); // the driver holds the library for as long as it has connections
    return reinterpret_cast<SocketFunction>(function);
#endif
}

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
    const SocketFunction socket = loadedPQsocket();
    if (!connection || !socket)
        return -1;
    const int number = socket(connection);
    return number < 0 ? -1 : qintptr(number);
}
