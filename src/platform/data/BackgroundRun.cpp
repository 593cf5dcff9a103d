#include "BackgroundRun.h"

#include <QTimer>
#include <chrono>
#include <stdexcept>

namespace {

// How often a cancel is asked again while the run goes on: one that reached the server between
// two statements, or while the session was still being set up, stopped nothing.
constexpr int RepeatCancelMs = 250;

} // namespace

BackgroundRun::BackgroundRun(const Connection& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_repeatCancel(new QTimer(this))
{
    m_repeatCancel->setInterval(RepeatCancelMs);
    connect(m_repeatCancel, &QTimer::timeout, this, &BackgroundRun::askServerToStop);
}

BackgroundRun::~BackgroundRun()
{
    if (!m_thread.joinable())
        return;
    // No event loop turns here: the cancel is asked again from this thread until the work ends.
    m_cancelled = true;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_workDone) {
            if (m_connection)
                m_connection->cancel();
            m_workEnded.wait_for(lock, std::chrono::milliseconds(RepeatCancelMs));
        }
    }
    m_thread.join();
}

void BackgroundRun::start(Job job)
{
    if (m_thread.joinable())
        throw std::logic_error("BackgroundRun: a run is still going");
    m_cancelled = false;
    m_workDone = false;
    m_error = nullptr;
    m_outcome = Outcome::Running;
    m_thread = std::thread([this, settings = m_model.settings(), job = std::move(job)] { work(settings, job); });
}

void BackgroundRun::cancel()
{
    m_cancelled = true;
    askServerToStop();
    if (isRunning())
        m_repeatCancel->start();
}

void BackgroundRun::askServerToStop()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connection)
        m_connection->cancel();
}

void BackgroundRun::progress(const QString& text)
{
    QMetaObject::invokeMethod(this, [this, text] { Q_EMIT progressed(text); }, Qt::QueuedConnection);
}

void BackgroundRun::handOver()
{
    QMetaObject::invokeMethod(this, [this] { Q_EMIT handedOver(); }, Qt::QueuedConnection);
}

void BackgroundRun::work(const Connection::Settings& settings, const Job& job)
{
    std::exception_ptr error;
    try {
        // Made, used and logged off in this thread, as a Qt SQL session must be.
        Connection own(settings);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_connection = &own;
        }
        try {
            // Logged on before the work: a cancel meanwhile is seen before its first statement.
            own.open();
            if (!isCancelled())
                job(own, *this);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_connection = nullptr;
    } catch (...) {
        error = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_workDone = true;
    }
    m_workEnded.notify_all();
    QMetaObject::invokeMethod(this, [this, error] { end(error); }, Qt::QueuedConnection);
}

void BackgroundRun::end(std::exception_ptr error)
{
    // The thread has nothing left to do but return.
    m_thread.join();
    m_repeatCancel->stop();
    if (isCancelled()) {
        m_outcome = Outcome::Cancelled;
    } else if (error) {
        m_outcome = Outcome::Failed;
        m_error = std::move(error);
    } else {
        m_outcome = Outcome::Succeeded;
    }
    Q_EMIT finished();
}
