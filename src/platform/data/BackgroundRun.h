#pragma once

#include "Connection.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class QTimer;

// Runs statements off the thread that asks for them, on a connection of their own made with the
// settings of the connection given (a logon of its own: a Qt SQL session belongs to the thread
// that opened it), so that a window keeps answering while the server works. Progress texts and
// the end come back as signals on the run's own thread; a cancel asks the server to stop the
// statement that runs. An error of the work is caught in its thread and handed back with the end,
// never thrown across threads. One run at a time.
class BackgroundRun : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Idle, Running, Succeeded, Cancelled, Failed };
    // The work: statements on the run's connection, checking isCancelled() between them and
    // telling its progress. Its exceptions end the run as failed.
    using Job = std::function<void(Connection& connection, BackgroundRun& run)>;

    explicit BackgroundRun(const Connection& model, QObject* parent = nullptr);
    // A run still going is cancelled and waited for.
    ~BackgroundRun() override;
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // Starts the work in a thread of its own; finished() follows on this object's thread.
    void start(Job job);
    bool isRunning() const { return m_outcome == Outcome::Running; }
    // From finished() on: how the last run ended, and the error of a failed one.
    Outcome outcome() const { return m_outcome; }
    std::exception_ptr error() const { return m_error; }

    // Stops the run: the statement running is stopped on the server and no further one starts.
    // A run cancelled ends as cancelled whatever its work made of it.
    void cancel();
    // For the work, from its thread.
    bool isCancelled() const { return m_cancelled.load(); }
    void progress(const QString& text);
    // For work that goes on after it has something to give: what it made so far is ready to be
    // taken (handedOver() follows on the run's thread) while the run still goes.
    void handOver();

Q_SIGNALS:
    void progressed(const QString& text);
    void handedOver();
    void finished();

private:
    void work(const Connection::Settings& settings, const Job& job);
    void end(std::exception_ptr error);
    void askServerToStop();

    const Connection& m_model;
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    Outcome m_outcome = Outcome::Idle;
    std::exception_ptr m_error;
    std::mutex m_mutex;
    Connection* m_connection = nullptr; // the work's connection while it may run statements
    QTimer* m_repeatCancel;
    bool m_workDone = false; // under m_mutex: the work and its connection are over
    std::condition_variable m_workEnded;
};
