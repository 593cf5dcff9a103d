// Loading the report rows of a large shipping day: through the module's dataset chain, next to
// the same translated statement stepped directly through SQLite, and the code list of every
// product. Run by hand: bench_report_data [boxes]   (default 200000)

#include "BenchSupport.h"
#include "OracleCatalog.h"
#include "OracleTranslator.h"
#include "PreEmbarqueModule.h"
#include "PreEmbarqueReportData.h"
#include "Query.h"
#include "RowSet.h"
#include "RuntimeDirectory.h"
#include "SessionState.h"
#include "SqlParser.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "SubstituteFunctions.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <cstdio>

namespace {

const QDateTime Day = UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0));

// The report statement as the substitute receives it, stepped row by row with every column read.
qint64 directRun(const QString& databaseFile, const QString& sql, int* rows)
{
    SqliteDatabase db(databaseFile, SqliteDatabase::Mode::ReadOnly);
    db.exec(QStringLiteral("PRAGMA mmap_size = 0; PRAGMA cache_size = -65536"));
    auto state = std::make_shared<SessionState>();
    state->user = QStringLiteral("DEMO");
    state->roleActive = true;
    SubstituteFunctions::install(db, state);
    const OracleCatalog catalog = OracleCatalog::read(db);
    const SqlStatement statement = SqlParser::parse(sql);
    OracleTranslator translator(catalog, sql);
    const OracleTranslator::Translation t = translator.translateQuery(*statement.query);

    QElapsedTimer timer;
    timer.start();
    auto st = db.prepare(t.sql);
    for (int i = 0; i < t.bindNames.size(); ++i) {
        const QString& name = t.bindNames[i];
        st->bind(i + 1, name == QLatin1String("data") ? QVariant(Day) : QVariant(name == QLatin1String("codigo_empresa") ? 1.0 : 0.0));
    }
    *rows = 0;
    volatile double sink = 0;
    while (st->step()) {
        for (int c = 0; c < st->columnCount(); ++c) {
            int length = 0;
            if (!st->isNull(c))
                sink = sink + (t.columns[size_t(c)].kind == ServerColumn::Kind::Number ? st->columnDouble(c) : double(*st->columnUtf8(c, &length)));
        }
        ++*rows;
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    // A run as root or in CI has no runtime folder: one of its own, so Qt does not warn.
    const RuntimeDirectory runtimeDirectory;
    QCoreApplication app(argc, argv);
    const int boxes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const QString dir = BenchSupport::connectToLargeDay(boxes);
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    data.bindReport(1.0, Day, 0.0, 0.0);

    const double rssBefore = BenchSupport::residentMiB();
    QElapsedTimer timer;
    qint64 chainMs = 0, directMs = 0;
    int chainRows = 0, directRows = 0;
    double peakAfterChain = 0;
    for (int round = 0; round < 3; ++round) {
        timer.start();
        data.loadReport();
        const qint64 ms = timer.elapsed();
        chainMs = round == 0 ? ms : std::min(chainMs, ms);
        chainRows = data.cds_Relatorio->recordCount();
        if (round == 0)
            peakAfterChain = BenchSupport::peakResidentMiB();
        const qint64 direct = directRun(dir + QStringLiteral("/preembarque.db"), data.Q_Relatorio->sql(), &directRows);
        directMs = round == 0 ? direct : std::min(directMs, direct);
    }
    const double rssWithRows = BenchSupport::residentMiB();

    QSet<double> products;
    RowSet& rows = *data.cds_Relatorio;
    for (rows.first(); !rows.eof(); rows.next())
        products.insert(rows.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble());
    timer.start();
    int codes = 0;
    for (double product : products)
        codes += int(data.loadCodes(product).size());
    const qint64 codesMs = timer.elapsed();

    std::printf("Large day: %d boxes in the database, company 1, all orders and destinations\n", boxes);
    std::printf("  dataset chain   : %6lld ms for %d rows (best of 3)\n", static_cast<long long>(chainMs), chainRows);
    std::printf("  direct SQLite   : %6lld ms for %d rows (best of 3)\n", static_cast<long long>(directMs), directRows);
    std::printf("  ratio           : %.2f (target <= 1.5)\n", double(chainMs) / double(std::max<qint64>(directMs, 1)));
    std::printf("  memory          : %.1f MiB resident before, %.1f MiB with the rows, peak %.1f MiB after the first load\n",
                rssBefore, rssWithRows, peakAfterChain);
    std::printf("  code lists      : %6lld ms for %d products (%d codes)\n", static_cast<long long>(codesMs), int(products.size()), codes);
    PreEmbarqueModule::unload();
    return 0;
}
