// Loading the report rows of a large shipping day: through the module's dataset chain, next to
// the same translated statement stepped directly through SQLite, and the code list of every
// product. Run by hand: bench_report_data [boxes]   (default 200000)
//
// With a PostgreSQL server: bench_report_data --postgres DIR, where DIR is a folder of
// scripts/pg-server.sh started with --boxes N --date 2024-03-05. The module's dataset chain reads
// the day from the server (statement bridge, driver session, dataset chain) next to a statement
// written by hand in PostgreSQL's own dialect for the same rows, read through the same driver
// with every value taken.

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

#include "ConnectionParams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
    if (qEnvironmentVariableIsSet("SHOWSQL")) { std::printf("%s\n", qPrintable(t.sql)); std::exit(0); }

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

// The report's rows written by hand for PostgreSQL: ANSI joins, CASE and COALESCE for DECODE and
// NVL, the types as a VALUES list; the same server functions for the codes.
const char* const HandWritten = R"SQL(
SELECT v.*, dt."DESCRICAO" AS titulo_relatorio, session_user AS usuario
  FROM (SELECT t.tipo, t.descricao_tipo, emp."RAZAO_SOCIAL" AS estabelecimento, emp."CIDADE" || '-' || emp."UF" AS localizacao,
               'SIF ' || emp."SIF" AS sif, pr."SEQUENCIAL_PRODUTO", pr."DESCRICAO" AS descricao_produto, pr."ESPECIE_VOLUME",
               COALESCE(l."DATA_IMPRESSA", it."DATA_ETIQUETA", il."DATA_PRODUCAO") AS data_producao,
               CASE WHEN pr."TIPO_CLASSIFICACAO" = 'CCO' AND l."PRODUCAO" = 1
                    THEN "TARVO_PCP"."PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE"(emp."CODIGO_EMPRESA", l."CODIGO_SIF",
                                                                               COALESCE(l."DATA_ABATE", l."DATA_PRODUCAO"))
                    ELSE "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"(it."CODIGO_EMPRESA", it."RASTREABILIDADE")
               END AS codigo_rastreabilidade,
               COALESCE(ov."ID_DESTINO_ABATE", ip."ID_DESTINO_ABATE") AS id_destino_abate,
               count(*) AS quantidade_caixa,
               sum(count(*)) OVER (PARTITION BY t.tipo, pr."DESCRICAO") AS quantidade_caixa_total,
               sum(il."PESO") AS peso,
               sum(sum(il."PESO")) OVER (PARTITION BY t.tipo, pr."DESCRICAO") AS peso_total
          FROM "TARVO_VEN"."PEDIDO" p
          JOIN "TARVO_FIS"."EMPRESA" emp ON emp."CODIGO_EMPRESA" = p."CODIGO_EMPRESA"
          JOIN "TARVO_VEN"."ITEM_PEDIDO" ip ON ip."SEQUENCIAL_PEDIDO" = p."SEQUENCIAL_PEDIDO"
          JOIN "TARVO_VEN"."ITEM_PEDIDO_LOTE" il ON il."SEQUENCIAL_ITEM_PEDIDO" = ip."SEQUENCIAL_ITEM_PEDIDO"
          JOIN "TARVO_VEN"."PRODUTO" pr ON pr."SEQUENCIAL_PRODUTO" = il."SEQUENCIAL_PRODUTO"
          JOIN "TARVO_MAT"."MATERIAL" ma ON ma."CODIGO_MATERIAL" = pr."CODIGO_MATERIAL"
          LEFT JOIN "TARVO_PCP"."LOTE_ENTRADA" l ON l."ID_ITEM_PEDIDO_LOTE" = il."ID_ITEM_PEDIDO_LOTE"
          LEFT JOIN "TARVO_PCP"."ITEM_TABELA_PCP" it ON it."ID_ITEM_TABELA_PCP" = l."ID_ITEM_TABELA_PCP"
          LEFT JOIN "TARVO_VEN"."ORDEM_VENDA" ov ON ov."ID_ORDEM_VENDA" = ip."ID_ORDEM_VENDA"
          CROSS JOIN (VALUES (1, 'Escala de Abate'), (2, 'Relatório de Abate'), (3, 'Sintese de Abate'),
                             (4, 'Mapeamento de Camaras'), (5, 'Verificação de pH PSO/PHS'), (6, 'Previsao da Desossa'),
                             (7, 'Mapeamento de Desossa'), (8, 'Mapemamento de Expedicao'), (9, 'Sintese de Desossa (Producao)'),
                             (10, 'Conferencia de Expedicao')) AS t (tipo, descricao_tipo)
         WHERE p."CODIGO_EMPRESA" = 1 AND p."DATA_FATURAMENTO" = TIMESTAMP '2024-03-05 00:00:00'
         GROUP BY t.tipo, t.descricao_tipo, emp."RAZAO_SOCIAL", emp."CIDADE", emp."UF", emp."SIF", emp."CODIGO_EMPRESA",
                  pr."SEQUENCIAL_PRODUTO", pr."DESCRICAO", pr."ESPECIE_VOLUME",
                  COALESCE(l."DATA_IMPRESSA", it."DATA_ETIQUETA", il."DATA_PRODUCAO"), it."RASTREABILIDADE",
                  COALESCE(ov."ID_DESTINO_ABATE", ip."ID_DESTINO_ABATE"), pr."TIPO_CLASSIFICACAO", it."CODIGO_EMPRESA",
                  l."PRODUCAO", l."CODIGO_SIF", COALESCE(l."DATA_ABATE", l."DATA_PRODUCAO")) v
  JOIN "TARVO_PEC"."DESTINO_ABATE" dt ON dt."ID_DESTINO_ABATE" = v.id_destino_abate
 ORDER BY v.descricao_produto, v.tipo, v.codigo_rastreabilidade COLLATE "C", v.data_producao,
          v."SEQUENCIAL_PRODUTO", v.id_destino_abate, v.quantidade_caixa, v.peso
)SQL";

ConnectionParams readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return ConnectionParams::parse(QString::fromLocal8Bit(file.readAll()));
}

// The hand-written statement through QPSQL as the superuser, every value of every row read. The
// rights' row-level security does not hold the superuser: the figure is the day's work without it.
qint64 handWrittenRun(const QString& pgDir, int* rows)
{
    const ConnectionParams admin = readText(pgDir + QStringLiteral("/admin.txt"));
    const QString server = admin.value(QStringLiteral("SERVER NAME"));
    qint64 ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("hand"));
        db.setHostName(server.mid(2).section(QLatin1Char(':'), 0, 0));
        db.setPort(server.section(QLatin1Char(':'), 1).section(QLatin1Char('/'), 0, 0).toInt());
        db.setDatabaseName(server.section(QLatin1Char('/'), -1));
        db.setUserName(admin.value(QStringLiteral("USER NAME")));
        db.setPassword(admin.value(QStringLiteral("PASSWORD")));
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        QElapsedTimer timer;
        timer.start();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!q.exec(QString::fromUtf8(HandWritten)))
            qFatal("%s", qPrintable(q.lastError().text()));
        *rows = 0;
        QVariant sink;
        while (q.next()) {
            for (int c = 0; c < 17; ++c)
                sink = q.value(c);
            ++*rows;
        }
        ms = timer.elapsed();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hand"));
    return ms;
}

int postgres(const QString& pgDir)
{
    BenchSupport::connectToDemo(pgDir + QStringLiteral("/demo"));
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    data.bindReport(1.0, Day, 0.0, 0.0);
    QElapsedTimer timer;
    qint64 chainMs = 0, handMs = 0;
    int chainRows = 0, handRows = 0;
    for (int round = 0; round < 5; ++round) {
        timer.start();
        data.loadReport();
        const qint64 ms = timer.elapsed();
        chainMs = round == 0 ? ms : std::min(chainMs, ms);
        chainRows = data.cds_Relatorio->recordCount();
        const qint64 hand = handWrittenRun(pgDir, &handRows);
        handMs = round == 0 ? hand : std::min(handMs, hand);
    }
    std::printf("Large day on PostgreSQL (%s), company 1, all orders and destinations\n", qPrintable(pgDir));
    std::printf("  module (bridge, driver session, dataset chain): %6lld ms for %d rows (best of 5)\n",
                static_cast<long long>(chainMs), chainRows);
    std::printf("  hand-written PostgreSQL query through QPSQL   : %6lld ms for %d rows (best of 5)\n",
                static_cast<long long>(handMs), handRows);
    std::printf("  ratio                                          : %.2f (target <= 1.5)\n",
                double(chainMs) / double(std::max<qint64>(handMs, 1)));
    PreEmbarqueModule::unload();
    return chainRows == handRows ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A run as root or in CI has no runtime folder: one of its own, so Qt does not warn.
    const RuntimeDirectory runtimeDirectory;
    QCoreApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--postgres") == 0)
        return postgres(QString::fromLocal8Bit(argv[2]));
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
