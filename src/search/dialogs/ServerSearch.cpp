#include "ServerSearch.h"

#include "BackgroundRun.h"
#include "BufferedCursor.h"
#include "Connection.h"
#include "DatabaseError.h"

#include <QEventLoop>
#include <QLocale>
#include <QScopeGuard>
#include <stdexcept>

namespace {

// Rows read between two progress texts.
constexpr int RowsPerProgress = 1000;

} // namespace

ServerSearch::ServerSearch(QObject* parent)
    : QObject(parent)
{
}

ServerSearch::~ServerSearch() = default;

std::unique_ptr<BufferedCursor> ServerSearch::run(const Connection& like, const QString& sql, const BindList& binds)
{
    if (m_run)
        throw std::logic_error("ServerSearch: a search is still running");
    // A run per search: it makes its connection from the settings the dialog's has at this moment.
    BackgroundRun run(like);
    m_run = &run;
    const auto over = qScopeGuard([this] { m_run = nullptr; });
    connect(&run, &BackgroundRun::progressed, this, &ServerSearch::progressed);

    // Handed back by the run's thread once it has ended, never touched while it goes.
    auto rows = std::make_shared<std::unique_ptr<BufferedCursor>>();
    QEventLoop waiting;
    connect(&run, &BackgroundRun::finished, &waiting, &QEventLoop::quit);
    run.start([sql, binds, rows](Connection& connection, BackgroundRun& progress) {
        const QLocale locale;
        progress.progress(QStringLiteral("Pesquisando ..."));
        std::unique_ptr<DriverCursor> cursor = connection.execute(sql, binds);
        if (!cursor)
            throw DatabaseError(QString(), QStringLiteral("The search statement returned no result set"));
        auto read = std::make_unique<BufferedCursor>(cursor->columns());
        std::vector<QVariant> row;
        while (!progress.isCancelled() && cursor->fetch(row)) {
            read->append(std::move(row));
            if (read->rowCount() % RowsPerProgress == 0)
                progress.progress(QStringLiteral("Pesquisando: %1 linhas ...").arg(locale.toString(read->rowCount())));
        }
        *rows = std::move(read);
    });
    waiting.exec();
    if (run.isRunning()) {
        // The application is quitting every event loop: the run is stopped as it goes.
        run.cancel();
        return nullptr;
    }
    switch (run.outcome()) {
    case BackgroundRun::Outcome::Cancelled: return nullptr;
    case BackgroundRun::Outcome::Failed: std::rethrow_exception(run.error());
    default: break;
    }
    return std::move(*rows);
}

void ServerSearch::cancel()
{
    if (m_run)
        m_run->cancel();
}
