#include "PacketFeed.h"

#include "BackgroundRun.h"
#include "Connection.h"
#include "DatabaseError.h"

#include <QLocale>

namespace {

// Rows read between two progress texts of a first packet read whole.
constexpr int RowsPerProgress = 1000;

} // namespace

void PacketFeed::read(Connection& connection, BackgroundRun& run, const QString& sql, const BindList& binds, int packet,
                      Shared& shared)
{
    bool handedOver = false;
    try {
        const QLocale locale;
        run.progress(QStringLiteral("Pesquisando ..."));
        std::unique_ptr<DriverCursor> cursor = connection.execute(sql, binds);
        if (!cursor)
            throw DatabaseError(QString(), QStringLiteral("The search statement returned no result set"));
        {
            const std::lock_guard<std::mutex> lock(shared.mutex);
            shared.columns = cursor->columns();
        }
        int wanted = packet > 0 ? packet : -1;
        std::vector<QVariant> row;
        for (;;) {
            // A packet is read whole before the cursor sees any of it.
            std::vector<std::vector<QVariant>> read;
            bool more = true;
            while (!run.isCancelled() && (wanted < 0 || int(read.size()) < wanted)) {
                more = cursor->fetch(row);
                if (!more)
                    break;
                read.push_back(std::move(row));
                if (!handedOver && read.size() % RowsPerProgress == 0)
                    run.progress(QStringLiteral("Pesquisando: %1 linhas ...").arg(locale.toString(int(read.size()))));
            }
            std::unique_lock<std::mutex> lock(shared.mutex);
            for (std::vector<QVariant>& r : read)
                shared.rows.push_back(std::move(r));
            if (!more || run.isCancelled())
                break;
            if (!handedOver) {
                handedOver = true;
                run.handOver();
            }
            shared.changed.notify_all();
            shared.changed.wait(lock, [&shared] { return shared.asked > 0 || shared.gone; });
            if (shared.gone)
                break;
            wanted = shared.asked;
            shared.asked = 0;
        }
    } catch (...) {
        // Before the hand-over the run fails with it, and no cursor is made.
        if (!handedOver)
            throw;
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.error = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.ended = true;
    shared.changed.notify_all();
}

void PacketFeed::release(Shared& shared)
{
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.gone = true;
    shared.changed.notify_all();
}

PacketFeed::PacketFeed(std::shared_ptr<Shared> shared, std::unique_ptr<BackgroundRun> run, int packet)
    : m_shared(std::move(shared))
    , m_run(std::move(run))
    , m_packet(packet > 0 ? packet : 1)
{
}

PacketFeed::~PacketFeed()
{
    // The reading thread stops waiting for requests; the run's end waits for it.
    release(*m_shared);
}

bool PacketFeed::fetch(std::vector<QVariant>& row)
{
    Shared& s = *m_shared;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.rows.empty() && !s.ended) {
        s.asked = m_packet;
        s.changed.notify_all();
        s.changed.wait(lock, [&s] { return !s.rows.empty() || s.ended; });
    }
    if (!s.rows.empty()) {
        row = std::move(s.rows.front());
        s.rows.pop_front();
        return true;
    }
    if (s.error) {
        // Once: the cursor ends with it, as a live one whose fetch failed.
        const std::exception_ptr error = s.error;
        s.error = nullptr;
        std::rethrow_exception(error);
    }
    return false;
}
