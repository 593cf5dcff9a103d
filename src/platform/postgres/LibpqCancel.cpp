#include "LibpqCancel.h"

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

using Function = void (*)();

// A function of the libpq the driver loaded, or null.
Function loadedLibpqFunction(const char* name)
{
#if defined(Q_OS_WIN)
    const HMODULE library = GetModuleHandleW(L"libpq.dll");
    if (!library)
        return nullptr;
    return reinterpret_cast<Function>(GetProcAddress(library, name));
#else
    void* library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* function = dlsym(library, name);
    dlclose(library); // the driver holds the library for as long as it has connections
    return reinterpret_cast<Function>(function);
#endif
}

} // namespace

LibpqCancel::LibpqCancel(const QSqlDatabase& db)
{
    const void* connection = LibpqSocket::connectionOf(db);
    // PGcancel* PQgetCancel(PGconn*); int PQcancel(PGcancel*, char* errbuf, int size); void PQfreeCancel(PGcancel*)
    const auto get = reinterpret_cast<void* (*)(const void*)>(loadedLibpqFunction("PQgetCancel"));
    m_send = reinterpret_cast<int (*)(void*, char*, int)>(loadedLibpqFunction("PQcancel"));
    m_free = reinterpret_cast<void (*)(void*)>(loadedLibpqFunction("PQfreeCancel"));
    if (connection && get && m_send && m_free)
        m_cancel = get(connection);
}

LibpqCancel::~LibpqCancel()
{
    if (m_cancel)
        m_free(m_cancel);
}

bool LibpqCancel::send() const
{
    if (!m_cancel)
        return false;
    char error[256] = {};
    return m_send(m_cancel, error, int(sizeof error)) == 1;
}
