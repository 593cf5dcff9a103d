#include "SessionWatchdog.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <windows.h>
#else
#include <sys/socket.h>
#endif

#include <system_error>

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
{
    startThread();
}

SessionWatchdog::~SessionWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_one();
    joinThread();
}

#if defined(_WIN32)

namespace {

struct WatchThreadStart
{
    void (*body)(SessionWatchdog*);
    SessionWatchdog* watchdog;
    HMODULE library;
};

DWORD WINAPI runWatchThread(void* parameter)
{
    const WatchThreadStart taken = *static_cast<WatchThreadStart*>(parameter);
    delete static_cast<WatchThreadStart*>(parameter);
    taken.body(taken.watchdog);
    FreeLibraryAndExitThread(taken.library, 0);
}

} // namespace

// A host that unloads the library without closing the module first has the session closed from
// inside the system's loader, which a thread must enter to end: waiting there for the watchdog's
// thread would hang the host for good. So the thread holds the library it runs in, taken before
// it starts, and lets go of it only as it ends (FreeLibraryAndExitThread never returns into the
// library). Unloading while a session is open then leaves the library loaded, its session and
// windows with it, until the module is closed or the process ends.
void SessionWatchdog::startThread()
{
    auto* start = new WatchThreadStart{[](SessionWatchdog* watchdog) { watchdog->watch(); }, this, nullptr};
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&runWatchThread),
                            &start->library)) {
        const DWORD error = GetLastError();
        delete start;
        throw std::system_error(int(error), std::system_category(), "GetModuleHandleExW");
    }
    m_thread = CreateThread(nullptr, 0, runWatchThread, start, 0, nullptr);
    if (!m_thread) {
        const DWORD error = GetLastError();
        FreeLibrary(start->library);
        delete start;
        throw std::system_error(int(error), std::system_category(), "CreateThread");
    }
}

void SessionWatchdog::joinThread()
{
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
}

#else

void SessionWatchdog::startThread()
{
    m_thread = std::thread([this] { watch(); });
}

void SessionWatchdog::joinThread()
{
    m_thread.join();
}

#endif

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
