#include "ServerSearch.h"

#include "BackgroundRun.h"
#include "Connection.h"
#include "PacketFeed.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <stdexcept>

ServerSearch::ServerSearch(QObject* parent)
    : QObject(parent)
{
}

ServerSearch::~ServerSearch() = default;

std::unique_ptr<DriverCursor> ServerSearch::run(const Connection& like, const QString& sql, const BindList& binds, int packet)
{
    if (m_run)
        throw std::logic_error("ServerSearch: a search is still running");
    // A run per search: it makes its connection from the settings the dialog's has at this moment.
    auto run = std::make_unique<BackgroundRun>(like);
    auto shared = std::make_shared<PacketFeed::Shared>();
    // Unless the rows are handed on, the reading thread is told no cursor will ask it for more
    // before the run waits for it.
    auto release = qScopeGuard([shared] { PacketFeed::release(*shared); });
    m_run = run.get();
    const auto over = qScopeGuard([this] { m_run = nullptr; });
    const QMetaObject::Connection progress = connect(run.get(), &BackgroundRun::progressed, this, &ServerSearch::progressed);

    QEventLoop waiting;
    bool handedOver = false;
    connect(run.get(), &BackgroundRun::finished, &waiting, &QEventLoop::quit);
    connect(run.get(), &BackgroundRun::handedOver, &waiting, [&waiting, &handedOver] {
        handedOver = true;
        waiting.quit();
    });
    run->start([sql, binds, packet, shared](Connection& connection, BackgroundRun& reading) {
        PacketFeed::read(connection, reading, sql, binds, packet, *shared);
    });
    waiting.exec();
    if (run->isCancelled() || (run->isRunning() && !handedOver)) {
        // Cancelled, also just after the first packet came in; or the application is quitting
        // every event loop. The run is stopped as it goes.
        run->cancel();
        return nullptr;
    }
    if (!run->isRunning() && run->outcome() == BackgroundRun::Outcome::Failed)
        std::rethrow_exception(run->error());
    disconnect(progress);
    release.dismiss();
    return std::make_unique<PacketFeed>(std::move(shared), std::move(run), packet);
}

void ServerSearch::cancel()
{
    if (m_run)
        m_run->cancel();
}
