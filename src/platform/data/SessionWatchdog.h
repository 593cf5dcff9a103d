#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#if !defined(_WIN32)
#include <thread>
#endif

// Ends a network session whose server stopped answering. The server's own timeout cancels a
// statement that runs too long, but a server that stops altogether (a stopped process, a machine
// or a network gone without a word) never says so, and the client library waits on its socket
// for good. While a call on the server is armed, the watchdog's thread waits beside it; when the
// call still runs at its limit, the watchdog shuts the session's socket down both ways, and the
// blocked call returns with the connection broken. One watchdog serves one session, whose calls
// run one at a time.
class SessionWatchdog
{
public:
    explicit SessionWatchdog(qintptr socket);
    ~SessionWatchdog();
    SessionWatchdog(const SessionWatchdog&) = delete;
    SessionWatchdog& operator=(const SessionWatchdog&) = delete;

    // The session closed its socket: nothing is watched from now on, so that a number the system
    // gives to another socket is never shut down.
    void forget();
    // The watchdog ended the session: no later call can run on it.
    bool isCut() const;

    // One call on the server under watch, from its making until end() or its destruction.
    class Armed
    {
    public:
        Armed(SessionWatchdog& watchdog, std::chrono::milliseconds limit);
        ~Armed();
        Armed(const Armed&) = delete;
        Armed& operator=(const Armed&) = delete;
        // Ends the watch; true when the limit came first and the socket was shut down. Once this
        // has returned, the watchdog no longer touches the socket.
        bool end();

    private:
        SessionWatchdog& m_watchdog;
        bool m_ended = false;
    };

private:
    void watch();
    void startThread();
    void joinThread();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qintptr m_socket;
    bool m_armed = false;
    std::chrono::steady_clock::time_point m_deadline;
    // When the thread wakes next by itself (max: not before it is told). A call armed after
    // another wakes it only when its deadline comes sooner: rows read one at a time do not
    // wake the thread for every row.
    std::chrono::steady_clock::time_point m_wakeAt = std::chrono::steady_clock::time_point::max();
    bool m_cut = false;
    bool m_stopping = false;
#if defined(_WIN32)
    void* m_thread = nullptr; // the thread's handle
#else
    std::thread m_thread;
#endif
};
