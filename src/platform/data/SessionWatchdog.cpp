#include "SessionWatchdog.h"

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace {

// Shuts a connected socket down both ways, from any thread: a call blocked on it in another
// thread returns, and the client library finds the connection closed. The socket stays open (its
// owner closes it), so its number cannot pass to another file meanwhile.
void shutDownBothWays(qintptr socket)
{
#if defined(_WIN32)
    ::shutdown(SOCKET(socket), SD_BOTH);
#else
    ::shutdown(int(socket), SHUT_RDWR);
#endif
}

} // namespace

SessionWatchdog::SessionWatchdog(qintptr socket)
    : m_socket(socket)
    , m_thread([this] { watch(); })
{
}

SessionWatchdog::~SessionWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

void SessionWatchdog::forget()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_socket = -1;
    m_armed = false;
}

bool SessionWatchdog::isCut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cut;
}

void SessionWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (m_armed && std::chrono::steady_clock::now() >= m_deadline) {
            // Under the lock: once a call's watch has ended, its socket is never touched.
            shutDownBothWays(m_socket);
            m_armed = false;
            m_cut = true;
            continue;
        }
        // Armed again since the last wake, the deadline is later still: sleep on until then.
        if (m_armed) {
            m_wakeAt = m_deadline;
            m_changed.wait_until(lock, m_wakeAt);
        } else {
            m_wakeAt = std::chrono::steady_clock::time_point::max();
            m_changed.wait(lock);
        }
    }
}

SessionWatchdog::Armed::Armed(SessionWatchdog& watchdog, std::chrono::milliseconds limit)
    : m_watchdog(watchdog)
{
    bool sooner = false;
    {
        std::lock_guard<std::mutex> lock(m_watchdog.m_mutex);
        if (m_watchdog.m_socket == -1 || m_watchdog.m_cut)
            return;
        m_watchdog.m_armed = true;
        m_watchdog.m_deadline = std::chrono::steady_clock::now() + limit;
        sooner = m_watchdog.m_deadline < m_watchdog.m_wakeAt;
    }
    if (sooner)
        m_watchdog.m_changed.notify_one();
}

SessionWatchdog::Armed::~Armed()
{
    end();
}

bool SessionWatchdog::Armed::end()
{
    if (m_ended)
        return false;
    m_ended = true;
    std::lock_guard<std::mutex> lock(m_watchdog.m_mutex);
    m_watchdog.m_armed = false;
    return m_watchdog.m_cut;
}
