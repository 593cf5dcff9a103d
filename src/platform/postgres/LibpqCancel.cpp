#include "LibpqCancel.h"

#include "LibpqSocket.h"
#include "LoadedLibpq.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

LibpqCancel::LibpqCancel(const QSqlDatabase& db)
{
    const void* connection = LibpqSocket::connectionOf(db);
    // PGcancel* PQgetCancel(PGconn*); int PQcancel(PGcancel*, char* errbuf, int size); void PQfreeCancel(PGcancel*)
    const auto get = reinterpret_cast<void* (*)(const void*)>(LoadedLibpq::function("PQgetCancel"));
    m_send = reinterpret_cast<int (*)(void*, char*, int)>(LoadedLibpq::function("PQcancel"));
    m_free = reinterpret_cast<void (*)(void*)>(LoadedLibpq::function("PQfreeCancel"));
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
