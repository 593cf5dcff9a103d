// Loading the report rows of a large shipping day: through the module's dataset chain, next to
// the same translated statement stepped directly through SQLite, next to a statement written by
// hand for speed, and the code list of every product. Run by hand:
//   bench_report_data [boxes]   (default 200000; the day is written once into the temporary folder
//                                and reused by later runs)
//
// With a PostgreSQL server: bench_report_data --postgres DIR, where DIR is a folder of
// scripts/pg-server.sh started with --boxes N --date 2024-03-05. The module's dataset chain reads
// the day from the server (statement bridge, driver session, dataset chain) next to a statement
// written by hand in PostgreSQL's own dialect for the same rows, read through QPSQL with every
// value taken, on a session set as the module's driver sets its own: once as the superuser, whom
// row-level security does not hold, and once as the demo login with the ERP's role, held by the
// companies' policies as the module is. The second is the fair floor for the module; the first
// shows what the policies cost. Then the code list of every product of the report, through the
// module.
//
// The hand-written statements are the floor for this work: they group the day's boxes once, work
// a traceability code out once per group, and only then repeat the groups for the ten report
// types. Their rows are checked equal to the module's, value by value, before any figure is shown.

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
#include "SqliteForms.h"
#include "SqliteStatement.h"
#include "SubstituteCatalog.h"
#include "SubstituteFunctions.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include "ConnectionParams.h"
#include "DeploymentSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

const QDateTime Day = UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0));

// A value as both sides are compared: null as "~", a date as the substitute stores it, a number
// to twelve significant digits (weights summed in another order differ in the last bits of a
// double), text as it is.
QString canonical(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("~");
    switch (v.userType()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toDouble(), 'g', 12);
    default:
        return v.toString();
    }
}

// The module's rows, the first `columns` values of each.
QStringList moduleRows(RowSet& rows, int columns)
{
    QStringList out;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList values;
        for (int c = 0; c < columns; ++c)
            values << canonical(rows.value(c));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Both lists equal, or the first row where they part, printed.
bool sameRows(const QStringList& module, const QStringList& hand)
{
    for (int i = 0; i < std::min(module.size(), hand.size()); ++i) {
        if (module[i] != hand[i]) {
            std::printf("  ROWS DIFFER at row %d:\n    module: %s\n    hand  : %s\n", i + 1, qPrintable(module[i]), qPrintable(hand[i]));
            return false;
        }
    }
    if (module.size() != hand.size()) {
        std::printf("  ROWS DIFFER: %d rows from the module, %d by hand\n", int(module.size()), int(hand.size()));
        return false;
    }
    return true;
}

// The report's rows written by hand for SQLite, with the substitute's own functions for the codes
// and for Oracle's concatenation. The groups are materialised, and so is the list of types: SQLite
// would otherwise pull a list of rows up into the query around it and group the boxes once per type.
const char* const HandWrittenSqlite = R"SQL(
WITH caixas AS (
  SELECT pr.sequencial_produto, pr.descricao, pr.especie_volume, pr.tipo_classificacao,
         coalesce(l.data_impressa, it.data_etiqueta, il.data_producao) AS data_producao,
         coalesce(ov.id_destino_abate, ip.id_destino_abate) AS id_destino_abate,
         l.producao, l.codigo_sif, coalesce(l.data_abate, l.data_producao) AS data_abate,
         it.codigo_empresa AS empresa_etiqueta, it.rastreabilidade,
         count(*) AS quantidade_caixa, sum(il.peso) AS peso
    FROM "tarvo_ven.pedido" p
    JOIN "tarvo_ven.item_pedido" ip ON ip.sequencial_pedido = p.sequencial_pedido
    JOIN "tarvo_ven.item_pedido_lote" il ON il.sequencial_item_pedido = ip.sequencial_item_pedido
    JOIN "tarvo_ven.produto" pr ON pr.sequencial_produto = il.sequencial_produto
    JOIN "tarvo_mat.material" ma ON ma.codigo_material = pr.codigo_material
    LEFT JOIN "tarvo_pcp.lote_entrada" l ON l.id_item_pedido_lote = il.id_item_pedido_lote
    LEFT JOIN "tarvo_pcp.item_tabela_pcp" it ON it.id_item_tabela_pcp = l.id_item_tabela_pcp
    LEFT JOIN "tarvo_ven.ordem_venda" ov ON ov.id_ordem_venda = ip.id_ordem_venda
   WHERE p.codigo_empresa = ?1 AND p.data_faturamento = ?2
   GROUP BY pr.sequencial_produto, 5, 6, l.producao, l.codigo_sif, 9, it.codigo_empresa, it.rastreabilidade
), grupos AS MATERIALIZED (
  SELECT c.*,
         CASE WHEN c.tipo_classificacao = 'CCO' AND c.producao = 1
              THEN tarvo_formata_cod_rastreabilidade(?1, c.codigo_sif, c.data_abate)
              ELSE tarvo_reformata_cod_rastreabilidade(c.empresa_etiqueta, c.rastreabilidade) END AS codigo,
         sum(c.quantidade_caixa) OVER w AS quantidade_caixa_total, sum(c.peso) OVER w AS peso_total
    FROM caixas c
  WINDOW w AS (PARTITION BY c.descricao)
), tipos (tipo, descricao_tipo) AS MATERIALIZED (
  VALUES (1, 'Escala de Abate'), (2, 'Relatório de Abate'), (3, 'Sintese de Abate'), (4, 'Mapeamento de Camaras'),
         (5, 'Verificação de pH PSO/PHS'), (6, 'Previsao da Desossa'), (7, 'Mapeamento de Desossa'),
         (8, 'Mapemamento de Expedicao'), (9, 'Sintese de Desossa (Producao)'), (10, 'Conferencia de Expedicao')
)
SELECT t.tipo, t.descricao_tipo, emp.razao_social, ora_concat(emp.cidade, '-', emp.uf), ora_concat('SIF ', emp.sif),
       g.sequencial_produto, g.descricao, g.especie_volume, g.data_producao, g.codigo, g.id_destino_abate,
       g.quantidade_caixa, g.quantidade_caixa_total, g.peso, g.peso_total, dt.descricao, ora_user()
  FROM grupos g
  JOIN "tarvo_pec.destino_abate" dt ON dt.id_destino_abate = g.id_destino_abate
  JOIN "tarvo_fis.empresa" emp ON emp.codigo_empresa = ?1
 CROSS JOIN tipos t
 ORDER BY g.descricao, t.tipo, g.codigo NULLS LAST, g.data_producao NULLS LAST, g.sequencial_produto, g.id_destino_abate NULLS LAST,
          g.quantidade_caixa, g.peso NULLS LAST
)SQL";

// A session's SQLite handle on the day, with the substitute's functions.
std::unique_ptr<SqliteDatabase> openDay(const QString& databaseFile)
{
    auto db = std::make_unique<SqliteDatabase>(databaseFile, SqliteDatabase::Mode::ReadOnly);
    db->exec(QStringLiteral("PRAGMA mmap_size = 0; PRAGMA cache_size = -65536"));
    auto state = std::make_shared<SessionState>();
    state->user = QStringLiteral("DEMO");
    state->roleActive = true;
    SubstituteFunctions::install(*db, state);
    return db;
}

// The hand-written statement stepped through SQLite, every value of every row kept.
qint64 handWrittenSqliteRun(const QString& databaseFile, QStringList* rows)
{
    const std::unique_ptr<SqliteDatabase> db = openDay(databaseFile);
    QElapsedTimer timer;
    timer.start();
    auto st = db->prepare(QString::fromUtf8(HandWrittenSqlite));
    st->bind(1, 1.0);
    st->bind(2, Day);
    rows->clear();
    while (st->step()) {
        QStringList values;
        for (int c = 0; c < st->columnCount(); ++c)
            values << canonical(st->columnValue(c));
        *rows << values.join(QLatin1Char('|'));
    }
    return timer.elapsed();
}

// The report statement as the substitute receives it, stepped row by row with every column read.
qint64 directRun(const QString& databaseFile, const QString& sql, int* rows)
{
    const std::unique_ptr<SqliteDatabase> handle = openDay(databaseFile);
    SqliteDatabase& db = *handle;
    const OracleCatalog catalog = SubstituteCatalog::read(db);
    const SqlStatement statement = SqlParser::parse(sql);
    OracleTranslator translator(catalog, sql, SqliteForms::instance());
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

// The report's rows written by hand for PostgreSQL, as the SQLite one: the boxes grouped once, one
// code per group, then the groups repeated for the types.
const char* const HandWritten = R"SQL(
WITH caixas AS (
  SELECT pr."SEQUENCIAL_PRODUTO" AS sequencial_produto, pr."DESCRICAO" AS descricao, pr."ESPECIE_VOLUME" AS especie_volume,
         pr."TIPO_CLASSIFICACAO" AS tipo_classificacao,
         COALESCE(l."DATA_IMPRESSA", it."DATA_ETIQUETA", il."DATA_PRODUCAO") AS data_producao,
         COALESCE(ov."ID_DESTINO_ABATE", ip."ID_DESTINO_ABATE") AS id_destino_abate,
         l."PRODUCAO" AS producao, l."CODIGO_SIF" AS codigo_sif, COALESCE(l."DATA_ABATE", l."DATA_PRODUCAO") AS data_abate,
         it."CODIGO_EMPRESA" AS empresa_etiqueta, it."RASTREABILIDADE" AS rastreabilidade,
         count(*) AS quantidade_caixa, sum(il."PESO") AS peso
    FROM "TARVO_VEN"."PEDIDO" p
    JOIN "TARVO_VEN"."ITEM_PEDIDO" ip ON ip."SEQUENCIAL_PEDIDO" = p."SEQUENCIAL_PEDIDO"
    JOIN "TARVO_VEN"."ITEM_PEDIDO_LOTE" il ON il."SEQUENCIAL_ITEM_PEDIDO" = ip."SEQUENCIAL_ITEM_PEDIDO"
    JOIN "TARVO_VEN"."PRODUTO" pr ON pr."SEQUENCIAL_PRODUTO" = il."SEQUENCIAL_PRODUTO"
    JOIN "TARVO_MAT"."MATERIAL" ma ON ma."CODIGO_MATERIAL" = pr."CODIGO_MATERIAL"
    LEFT JOIN "TARVO_PCP"."LOTE_ENTRADA" l ON l."ID_ITEM_PEDIDO_LOTE" = il."ID_ITEM_PEDIDO_LOTE"
    LEFT JOIN "TARVO_PCP"."ITEM_TABELA_PCP" it ON it."ID_ITEM_TABELA_PCP" = l."ID_ITEM_TABELA_PCP"
    LEFT JOIN "TARVO_VEN"."ORDEM_VENDA" ov ON ov."ID_ORDEM_VENDA" = ip."ID_ORDEM_VENDA"
   WHERE p."CODIGO_EMPRESA" = 1 AND p."DATA_FATURAMENTO" = TIMESTAMP '2024-03-05 00:00:00'
   GROUP BY pr."SEQUENCIAL_PRODUTO", 5, 6, 7, 8, 9, 10, 11
), grupos AS (
  SELECT c.*,
         CASE WHEN c.tipo_classificacao = 'CCO' AND c.producao = 1
              THEN "TARVO_PCP"."PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE"(1, c.codigo_sif, c.data_abate)
              ELSE "TARVO_PCP"."PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"(c.empresa_etiqueta, c.rastreabilidade) END AS codigo,
         sum(c.quantidade_caixa) OVER w AS quantidade_caixa_total, sum(c.peso) OVER w AS peso_total
    FROM caixas c
  WINDOW w AS (PARTITION BY c.descricao)
)
SELECT t.tipo, t.descricao_tipo, emp."RAZAO_SOCIAL", concat(emp."CIDADE", '-', emp."UF"), 'SIF ' || emp."SIF",
       g.sequencial_produto, g.descricao, g.especie_volume, g.data_producao, g.codigo, g.id_destino_abate,
       g.quantidade_caixa, g.quantidade_caixa_total, g.peso, g.peso_total, dt."DESCRICAO", session_user
  FROM grupos g
  JOIN "TARVO_PEC"."DESTINO_ABATE" dt ON dt."ID_DESTINO_ABATE" = g.id_destino_abate
  JOIN "TARVO_FIS"."EMPRESA" emp ON emp."CODIGO_EMPRESA" = 1
 CROSS JOIN (VALUES (1, 'Escala de Abate'), (2, 'Relatório de Abate'), (3, 'Sintese de Abate'), (4, 'Mapeamento de Camaras'),
                    (5, 'Verificação de pH PSO/PHS'), (6, 'Previsao da Desossa'), (7, 'Mapeamento de Desossa'),
                    (8, 'Mapemamento de Expedicao'), (9, 'Sintese de Desossa (Producao)'),
                    (10, 'Conferencia de Expedicao')) AS t (tipo, descricao_tipo)
 ORDER BY g.descricao COLLATE "C", t.tipo, g.codigo COLLATE "C", g.data_producao, g.sequencial_produto, g.id_destino_abate,
          g.quantidade_caixa, g.peso
)SQL";

// The rows compared on PostgreSQL: all but the last, the login's name (the hand-written statement
// also runs as the superuser).
constexpr int ComparedOnPostgres = 16;

ConnectionParams readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return ConnectionParams::parse(QString::fromLocal8Bit(file.readAll()));
}

// Runs a statement on a QPSQL connection, or stops the bench with the server's words.
void runOrStop(QSqlDatabase& db, const QString& sql, QSqlQuery* query = nullptr)
{
    QSqlQuery local(db);
    QSqlQuery& q = query ? *query : local;
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql.left(60)), qPrintable(q.lastError().text()));
}

// Takes the ERP's role on a QPSQL session of the demo login, as the module's driver does: the
// server's challenge, the key masked with it, the membership enabled, taken and ended in one
// transaction.
void takeRole(QSqlDatabase& db)
{
    const QString role = QStringLiteral("TARVO_USER");
    QSqlQuery challenge(db);
    runOrStop(db, QStringLiteral("SELECT salt, nonce FROM oracle_bridge.role_challenge('%1')").arg(role), &challenge);
    if (!challenge.next())
        qFatal("no role challenge");
    const auto sha256 = [](const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); };
    const QByteArray key = sha256((challenge.value(0).toString() + DeploymentSettings::load().rolePassword()).toUtf8());
    const QByteArray mask = sha256(challenge.value(1).toString().toUtf8() + sha256(key));
    QByteArray proof = key;
    for (int i = 0; i < proof.size(); ++i)
        proof[i] = static_cast<char>(key[i] ^ mask[i]);
    db.transaction();
    runOrStop(db, QStringLiteral("SELECT oracle_bridge.enable_role('%1', '%2')").arg(role, QString::fromLatin1(proof.toHex())));
    runOrStop(db, QStringLiteral("SET ROLE \"%1\"").arg(role));
    runOrStop(db, QStringLiteral("SELECT oracle_bridge.end_enable_role('%1')").arg(role));
    db.commit();
}

// The settings the module's driver gives each session it opens (PostgresDialect::opened): the
// hand-written statement is planned under the same ones.
const char* const ModuleSessionSettings[] = {"SET jit = off", "SET join_collapse_limit = 16", "SET from_collapse_limit = 16"};

// Who runs the hand-written statement: the superuser, whom the companies' row-level security does
// not hold (the day's work alone), or the demo login with the ERP's role, held by it as the
// module's session is.
enum class RunAs { Superuser, DemoLogin };

// The hand-written statement through QPSQL, every value of every row read.
qint64 handWrittenRun(const QString& pgDir, RunAs runAs, QStringList* rows)
{
    const ConnectionParams login = readText(pgDir + (runAs == RunAs::Superuser ? QStringLiteral("/admin.txt") : QStringLiteral("/demo/connect.txt")));
    const QString server = login.value(QStringLiteral("SERVER NAME"));
    qint64 ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("hand"));
        db.setHostName(server.mid(2).section(QLatin1Char(':'), 0, 0));
        db.setPort(server.section(QLatin1Char(':'), 1).section(QLatin1Char('/'), 0, 0).toInt());
        db.setDatabaseName(server.section(QLatin1Char('/'), -1));
        db.setUserName(login.value(QStringLiteral("USER NAME")));
        db.setPassword(login.value(QStringLiteral("PASSWORD")));
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        for (const char* setting : ModuleSessionSettings)
            runOrStop(db, QString::fromLatin1(setting));
        if (runAs == RunAs::DemoLogin)
            takeRole(db);
        QElapsedTimer timer;
        timer.start();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        runOrStop(db, QString::fromUtf8(HandWritten), &q);
        rows->clear();
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < ComparedOnPostgres; ++c)
                values << canonical(q.value(c));
            *rows << values.join(QLatin1Char('|'));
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
    qint64 chainMs = 0, handMs = 0, handLoginMs = 0;
    QStringList handRows, handLoginRows;
    for (int round = 0; round < 5; ++round) {
        timer.start();
        data.loadReport();
        const qint64 ms = timer.elapsed();
        chainMs = round == 0 ? ms : std::min(chainMs, ms);
        const qint64 hand = handWrittenRun(pgDir, RunAs::Superuser, &handRows);
        handMs = round == 0 ? hand : std::min(handMs, hand);
        const qint64 handLogin = handWrittenRun(pgDir, RunAs::DemoLogin, &handLoginRows);
        handLoginMs = round == 0 ? handLogin : std::min(handLoginMs, handLogin);
    }
    const QStringList chainRows = moduleRows(*data.cds_Relatorio, ComparedOnPostgres);

    QSet<double> products;
    for (data.cds_Relatorio->first(); !data.cds_Relatorio->eof(); data.cds_Relatorio->next())
        products.insert(data.cds_Relatorio->value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble());
    timer.start();
    int codes = 0;
    for (double product : products)
        codes += int(data.loadCodes(product).size());
    const qint64 codesMs = timer.elapsed();

    std::printf("Large day on PostgreSQL (%s), company 1, all orders and destinations\n", qPrintable(pgDir));
    std::printf("  module as the demo login with role, under the policies : %6lld ms for %d rows (best of 5)\n",
                static_cast<long long>(chainMs), int(chainRows.size()));
    std::printf("  hand-written through QPSQL, demo login with role,\n"
                "    the module's session settings, under the policies    : %6lld ms for %d rows (best of 5)\n",
                static_cast<long long>(handLoginMs), int(handLoginRows.size()));
    std::printf("  hand-written through QPSQL, superuser,\n"
                "    the module's session settings, no policies           : %6lld ms for %d rows (best of 5)\n",
                static_cast<long long>(handMs), int(handRows.size()));
    const bool same = sameRows(chainRows, handRows) && sameRows(chainRows, handLoginRows);
    std::printf("  rows                                                   : %s\n", same ? "equal, value by value" : "DIFFERENT");
    std::printf("  ratio module / hand-written, same login                : %.2f (target <= 1.5)\n",
                double(chainMs) / double(std::max<qint64>(handLoginMs, 1)));
    std::printf("  ratio module / hand-written, superuser                 : %.2f\n", double(chainMs) / double(std::max<qint64>(handMs, 1)));
    std::printf("  code lists through the module, demo login              : %6lld ms for %d products (%d codes)\n",
                static_cast<long long>(codesMs), int(products.size()), codes);
    PreEmbarqueModule::unload();
    return same ? 0 : 1;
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
    qint64 chainMs = 0, directMs = 0, handMs = 0;
    int directRows = 0;
    QStringList handRows;
    double peakAfterChain = 0;
    const QString databaseFile = dir + QStringLiteral("/preembarque.db");
    for (int round = 0; round < 3; ++round) {
        timer.start();
        data.loadReport();
        const qint64 ms = timer.elapsed();
        chainMs = round == 0 ? ms : std::min(chainMs, ms);
        if (round == 0)
            peakAfterChain = BenchSupport::peakResidentMiB();
        const qint64 direct = directRun(databaseFile, data.Q_Relatorio->sql(), &directRows);
        directMs = round == 0 ? direct : std::min(directMs, direct);
        const qint64 hand = handWrittenSqliteRun(databaseFile, &handRows);
        handMs = round == 0 ? hand : std::min(handMs, hand);
    }
    const double rssWithRows = BenchSupport::residentMiB();
    RowSet& rows = *data.cds_Relatorio;
    const QStringList chainRows = moduleRows(rows, rows.fieldCount());

    QSet<double> products;
    for (rows.first(); !rows.eof(); rows.next())
        products.insert(rows.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble());
    timer.start();
    int codes = 0;
    for (double product : products)
        codes += int(data.loadCodes(product).size());
    const qint64 codesMs = timer.elapsed();

    std::printf("Large day: %d boxes in the database, company 1, all orders and destinations\n", boxes);
    std::printf("  dataset chain            : %6lld ms for %d rows (best of 3)\n", static_cast<long long>(chainMs), int(chainRows.size()));
    std::printf("  direct SQLite, same text : %6lld ms for %d rows (best of 3)\n", static_cast<long long>(directMs), directRows);
    std::printf("  hand-written SQLite      : %6lld ms for %d rows (best of 3)\n", static_cast<long long>(handMs), int(handRows.size()));
    const bool same = sameRows(chainRows, handRows);
    std::printf("  rows                     : %s\n", same ? "equal, value by value" : "DIFFERENT");
    std::printf("  ratio chain / direct     : %.2f\n", double(chainMs) / double(std::max<qint64>(directMs, 1)));
    std::printf("  ratio chain / hand       : %.2f (target <= 1.5)\n", double(chainMs) / double(std::max<qint64>(handMs, 1)));
    std::printf("  memory                   : %.1f MiB resident before, %.1f MiB with the rows, peak %.1f MiB after the first load\n",
                rssBefore, rssWithRows, peakAfterChain);
    std::printf("  code lists               : %6lld ms for %d products (%d codes)\n", static_cast<long long>(codesMs),
                int(products.size()), codes);
    PreEmbarqueModule::unload();
    return same ? 0 : 1;
}
