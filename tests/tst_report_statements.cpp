// The report's statements as the module sends them, against the plain statements they were
// written from: every box joined with the ten report types before grouping, the code computed for
// every box of the code list. Both texts must return the same rows, in the same order, on both
// servers, on the demo day and on a small day built for the edge cases: nulls in every column the
// statements join or read, boxes a join leaves out, groups that differ only in what the report
// does not show (two lots that give one code), products that share a description.

#include "Connection.h"
#include "ConnectionParams.h"
#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "PostgresAdmin.h"
#include "PostgresServer.h"
#include "PreEmbarqueReportData.h"
#include "Query.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SubstituteServer.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include <QFile>
#include <QtTest>

namespace {

// The plain statements.
#define CODIGO_RASTREABILIDADE                                                                                         \
    "DECODE(pr.tipo_classificacao,'CCO',DECODE(l.producao,1,tarvo_pcp.pkg_parametros.FORMATA_COD_RASTREABILIDADE("      \
    "emp.codigo_empresa, l.codigo_sif ,nvl(l.data_abate,l.data_producao)),tarvo_pcp.pkg_parametros."                   \
    "REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)),tarvo_pcp.pkg_parametros."                  \
    "REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)) codigo_rastreabilidade"

#define FONTES                                                                                                          \
    "       from tarvo_ven.item_pedido_lote il,\n"                                                                     \
    "            tarvo_ven.produto pr,\n"                                                                              \
    "            tarvo_mat.material ma,\n"                                                                             \
    "            tarvo_ven.item_pedido ip,\n"                                                                          \
    "            tarvo_pcp.lote_entrada l,\n"                                                                          \
    "            tarvo_pcp.item_tabela_pcp it,\n"                                                                      \
    "            tarvo_ven.ordem_venda ov,\n"                                                                          \
    "            tarvo_ven.pedido p,\n"                                                                                \
    "            tarvo_fis.empresa emp"

#define CONDICOES                                                                                                       \
    "      where p.codigo_empresa = emp.codigo_empresa\n"                                                              \
    "        and ip.sequencial_pedido = p.sequencial_pedido\n"                                                         \
    "        and il.sequencial_item_pedido = ip.sequencial_item_pedido\n"                                              \
    "        and pr.sequencial_produto = il.sequencial_produto\n"                                                      \
    "        and ma.codigo_material = pr.codigo_material\n"                                                            \
    "        and il.id_item_pedido_lote = l.id_item_pedido_lote (+)\n"                                                 \
    "        and l.id_item_tabela_pcp = it.id_item_tabela_pcp (+)\n"                                                   \
    "        and ov.id_ordem_venda(+) = ip.id_ordem_venda\n"                                                           \
    "        and p.codigo_empresa = :codigo_empresa\n"                                                                 \
    "        and p.data_faturamento = :data\n"

#define FILTRO_PEDIDO "        and p.sequencial_pedido = decode(:sequencial_pedido, 0, p.sequencial_pedido, :sequencial_pedido)\n"

const char* const OriginalReport =
    "SELECT /*PRG#8466*/ v.*, dt.descricao titulo_relatorio, user usuario\n"
    "  FROM (select tipo_relatorio.tipo,\n"
    "               tipo_relatorio.descricao_tipo,\n"
    "               emp.razao_social estabelecimento,\n"
    "               emp.cidade||'-'||emp.uf localizacao,\n"
    "               'SIF ' || emp.sif sif,\n"
    "               pr.sequencial_produto,\n"
    "               pr.descricao descricao_produto,\n"
    "               pr.especie_volume,\n"
    "               NVL(L.data_impressa, nvl(it.data_etiqueta,il.data_producao)) data_producao,\n"
    "               " CODIGO_RASTREABILIDADE ",\n"
    "               nvl(ov.id_destino_abate, ip.id_destino_abate) id_destino_abate,\n"
    "               count(1) quantidade_caixa,\n"
    "               sum(count(1)) over(partition by tipo_relatorio.tipo, pr.descricao) quantidade_caixa_total,\n"
    "               SUM(il.peso) peso,\n"
    "               SUM(SUM(il.peso)) over(partition by tipo_relatorio.tipo, pr.descricao) peso_total\n"
    FONTES ",\n"
    "            (select 1 tipo, 'Escala de Abate' descricao_tipo from dual union all\n"
    "             select 2 tipo, 'Relatório de Abate' descricao_tipo from dual union all\n"
    "             select 3 tipo, 'Sintese de Abate' descricao_tipo from dual union all\n"
    "             select 4 tipo, 'Mapeamento de Camaras' descricao_tipo from dual union all\n"
    "             select 5 tipo, 'Verificação de pH PSO/PHS' descricao_tipo from dual union all\n"
    "             select 6 tipo, 'Previsao da Desossa' descricao_tipo from dual union all\n"
    "             select 7 tipo, 'Mapeamento de Desossa' descricao_tipo from dual union all\n"
    "             select 8 tipo, 'Mapemamento de Expedicao' descricao_tipo from dual union all\n"
    "             select 9 tipo, 'Sintese de Desossa (Producao)' descricao_tipo from dual union all\n"
    "             select 10 tipo, 'Conferencia de Expedicao' descricao_tipo from dual) tipo_relatorio\n"
    CONDICOES
    FILTRO_PEDIDO
    "      group by tipo_relatorio.tipo, tipo_relatorio.descricao_tipo, emp.razao_social, emp.cidade, emp.uf,\n"
    "               emp.sif, emp.codigo_empresa, pr.sequencial_produto, pr.descricao, pr.especie_volume,\n"
    "               NVL(L.data_impressa, nvl(it.data_etiqueta,il.data_producao)), it.rastreabilidade,\n"
    "               nvl(ov.id_destino_abate, ip.id_destino_abate), pr.tipo_classificacao, it.codigo_empresa,\n"
    "               l.producao, l.codigo_sif, nvl(l.data_abate,l.data_producao)) v,\n"
    "       tarvo_pec.destino_abate dt\n"
    " WHERE dt.id_destino_abate = v.id_destino_abate\n"
    "   and v.id_destino_abate = decode(:id_destino_abate, 0, v.id_destino_abate, :id_destino_abate)\n"
    " ORDER BY v.descricao_produto, v.tipo, v.codigo_rastreabilidade, v.data_producao,\n"
    "          v.sequencial_produto, v.id_destino_abate, v.quantidade_caixa, v.peso";

const char* const OriginalCodes =
    "SELECT DISTINCT v.codigo_rastreabilidade\n"
    "  FROM (select " CODIGO_RASTREABILIDADE ",\n"
    "               nvl(ov.id_destino_abate, ip.id_destino_abate) id_destino_abate\n"
    FONTES "\n"
    CONDICOES
    "        and pr.sequencial_produto = :sequencial_produto\n"
    FILTRO_PEDIDO
    "       ) v\n"
    " WHERE v.id_destino_abate = decode(:id_destino_abate, 0, v.id_destino_abate, :id_destino_abate)\n"
    " ORDER BY v.codigo_rastreabilidade";

#undef CODIGO_RASTREABILIDADE
#undef FONTES
#undef CONDICOES
#undef FILTRO_PEDIDO

const QDateTime Day = UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0));
const QDateTime DayAfternoon = UtcDateTime::of(QDate(2024, 3, 5), QTime(14, 35));

// The edge-case day's company, on both servers; its rows' keys are offset on PostgreSQL, whose
// demo day holds keys of its own.
constexpr int EdgeCompany = 7700;
constexpr qint64 PostgresOffset = 900000000;

// The edge-case day: table, then rows whose values are SQL literals, "@" before a key to offset.
struct EdgeTable
{
    const char* table;
    const char* rows;
};
const EdgeTable EdgeDay[] = {
    {"tarvo_fis.empresa", "(7700, NULL, NULL, NULL, NULL)"},
    {"tarvo_mat.material", "(@11), (@12), (@13)"},
    // Two products share a description (and its totals); one has no description nor class; one
    // names a material missing from the table, one none.
    {"tarvo_ven.produto", "(@1, @11, 'BIFE', 'CAIXA', 'CCO'), (@2, @12, 'BIFE', NULL, 'CCO'), (@3, @13, NULL, NULL, NULL),"
                          " (@4, @99, 'SEM MATERIAL', 'CAIXA', 'CCO'), (@5, NULL, 'MATERIAL NULO', 'CX', 'SCO')"},
    {"tarvo_ven.pedido", "(@10, 7700, '2024-03-05 00:00:00'), (@11, 7700, '2024-03-05 00:00:00'),"
                         " (@12, 7700, '2024-03-05 14:35:00'), (@13, 7700, NULL)"},
    {"tarvo_ven.ordem_venda", "(@500, 2), (@501, NULL)"},
    // Destinations: the item's, the sales order's, the sales order's null one, none at all, a
    // sales order missing from the table, a destination missing from the table.
    {"tarvo_ven.item_pedido", "(@100, @10, NULL, 1), (@101, @10, @500, NULL), (@102, @10, @501, 1), (@103, @11, NULL, NULL),"
                              " (@104, @11, @999, 2), (@105, @11, NULL, 987654), (@106, @12, NULL, 1), (@107, @13, NULL, 1)"},
    {"tarvo_ven.item_pedido_lote",
     "(@1000, @100, @1, '2024-03-01 00:00:00', 5), (@1001, @100, @1, '2024-03-01 00:00:00', 5),"
     " (@1002, @100, @1, NULL, NULL), (@1003, @100, @2, '2024-03-02 00:00:00', 7), (@1004, @100, @2, '2024-03-02 00:00:00', 7),"
     " (@1005, @101, @1, '2024-03-01 00:00:00', 4), (@1006, @101, @3, '2024-03-03 00:00:00', 2),"
     " (@1007, @102, @1, '2024-03-01 00:00:00', 3), (@1008, @102, @1, '2024-03-01 00:00:00', 3),"
     " (@1009, @102, @1, '2024-03-01 00:00:00', 3), (@1010, @103, @1, '2024-03-01 00:00:00', 1),"
     " (@1011, @104, @2, '2024-03-02 00:00:00', 1.25), (@1012, @105, @1, '2024-03-01 00:00:00', 8),"
     " (@1013, @106, @1, '2024-03-01 00:00:00', 6), (@1014, @107, @1, '2024-03-01 00:00:00', 6),"
     " (@1015, @100, @4, '2024-03-01 00:00:00', 1), (@1016, @100, @5, '2024-03-01 00:00:00', 1),"
     " (@1017, @101, @1, '2024-03-01 00:00:00', 4), (@1018, @100, @3, NULL, NULL)"},
    // The lot's code (1000) and the label's (1001) are one code: two groups, one row shown twice.
    // Then a lot without SIF, a printed date, a lot without dates, a lot that is not the
    // production's with a label of no company, labels of other forms, a label missing from the
    // table; the boxes 1006 and 1018 have no lot.
    {"tarvo_pcp.lote_entrada",
     "(@1000, NULL, NULL, 1, 1234, '2024-02-28 00:00:00', '2024-03-01 00:00:00'),"
     " (@1001, @7000, NULL, 0, 8888, NULL, '2024-03-01 00:00:00'), (@1002, NULL, NULL, 1, NULL, '2024-02-28 00:00:00', NULL),"
     " (@1003, NULL, '2024-03-04 00:00:00', 1, 1234, NULL, '2024-03-02 00:00:00'), (@1004, NULL, NULL, 1, 1234, NULL, NULL),"
     " (@1005, @7001, NULL, NULL, 1234, '2024-02-28 00:00:00', '2024-03-01 00:00:00'), (@1007, @7002, NULL, 0, NULL, NULL, NULL),"
     " (@1008, @7003, NULL, 0, NULL, NULL, NULL), (@1009, @7999, NULL, 0, NULL, NULL, NULL), (@1010, NULL, NULL, 1, 1, NULL, NULL),"
     " (@1011, @7004, NULL, 0, NULL, NULL, NULL), (@1012, NULL, NULL, 1, 1234, '2024-02-28 00:00:00', NULL),"
     " (@1017, @7001, NULL, NULL, 1234, '2024-02-28 00:00:00', '2024-03-01 00:00:00')"},
    {"tarvo_pcp.item_tabela_pcp", "(@7000, 7700, '1234280224', NULL), (@7001, NULL, '1234010324', '2024-03-06 00:00:00'),"
                                  " (@7002, 7700, 'ABC', NULL), (@7003, 7700, '1234320224', NULL), (@7004, 7700, ' 1234280224 ', NULL)"},
};

// The day's rows as one server's INSERT statements.
QStringList edgeInserts(bool postgres)
{
    QStringList out;
    for (const EdgeTable& t : EdgeDay) {
        QString rows = QString::fromLatin1(t.rows);
        const qint64 offset = postgres ? PostgresOffset : 0;
        static const QRegularExpression key(QStringLiteral("@(\\d+)"));
        QString shifted;
        qsizetype last = 0;
        for (auto it = key.globalMatch(rows); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            shifted += rows.mid(last, m.capturedStart() - last) + QString::number(offset + m.captured(1).toLongLong());
            last = m.capturedEnd();
        }
        shifted += rows.mid(last);
        const QString table = QString::fromLatin1(t.table);
        const QString name = postgres ? QStringLiteral("\"%1\".\"%2\"").arg(table.section(QLatin1Char('.'), 0, 0).toUpper(),
                                                                           table.section(QLatin1Char('.'), 1).toUpper())
                                      : QStringLiteral("\"%1\"").arg(table);
        out << QStringLiteral("INSERT INTO %1 VALUES %2").arg(name, shifted);
    }
    return out;
}

// Removes the edge-case day from the PostgreSQL server (before and after the test).
QStringList edgeDeletes()
{
    const QString low = QString::number(PostgresOffset);
    return {QStringLiteral("DELETE FROM \"TARVO_PCP\".\"ITEM_TABELA_PCP\" WHERE \"ID_ITEM_TABELA_PCP\" >= %1").arg(low),
            QStringLiteral("DELETE FROM \"TARVO_PCP\".\"LOTE_ENTRADA\" WHERE \"ID_ITEM_PEDIDO_LOTE\" >= %1").arg(low),
            QStringLiteral("DELETE FROM \"TARVO_VEN\".\"ITEM_PEDIDO_LOTE\" WHERE \"ID_ITEM_PEDIDO_LOTE\" >= %1").arg(low),
            QStringLiteral("DELETE FROM \"TARVO_VEN\".\"ITEM_PEDIDO\" WHERE \"SEQUENCIAL_ITEM_PEDIDO\" >= %1").arg(low),
            QStringLiteral("DELETE FROM \"TARVO_VEN\".\"ORDEM_VENDA\" WHERE \"ID_ORDEM_VENDA\" >= %1").arg(low),
            QStringLiteral("DELETE FROM \"TARVO_VEN\".\"PEDIDO\" WHERE \"SEQUENCIAL_PEDIDO\" >= %1").arg(low),
            QStringLiteral("DELETE FROM \"TARVO_VEN\".\"PRODUTO\" WHERE \"SEQUENCIAL_PRODUTO\" >= %1").arg(low),
            QStringLiteral("DELETE FROM \"TARVO_MAT\".\"MATERIAL\" WHERE \"CODIGO_MATERIAL\" >= %1").arg(low),
            QStringLiteral("DELETE FROM \"TARVO\".\"USUARIO_EMPRESA\" WHERE \"CODIGO_EMPRESA\" = %1").arg(EdgeCompany),
            QStringLiteral("DELETE FROM \"TARVO_FIS\".\"EMPRESA\" WHERE \"CODIGO_EMPRESA\" = %1").arg(EdgeCompany)};
}

// A value as the two texts are compared: null as "~", dates as stored, numbers to twelve
// significant digits (a sum of weights taken in another order differs in a double's last bits).
QString render(const QVariant& v)
{
    if (v.userType() == QMetaType::Double && !v.isNull())
        return QString::number(v.toDouble(), 'g', 12);
    return SubstituteFixture::render(v);
}

// The rows, or the server's error as the only line.
QStringList rowsOf(Connection& connection, const QString& sql, const BindList& binds)
{
    QStringList lines;
    try {
        std::unique_ptr<DriverCursor> cursor = connection.execute(sql, binds);
        std::vector<QVariant> row;
        while (cursor && cursor->fetch(row)) {
            QStringList fields;
            for (const QVariant& v : row)
                fields << render(v);
            lines << fields.join(QLatin1Char('|'));
        }
    } catch (const DatabaseError& e) {
        return {QStringLiteral("error: ") + e.text()};
    }
    return lines;
}

ConnectionParams readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ConnectionParams::parse(QString::fromLocal8Bit(file.readAll()));
}

enum class Server { Substitute, Postgres };
enum class DayKind { Demo, Edge };
enum class Statement { Report, Codes };

} // namespace

Q_DECLARE_METATYPE(BindList)
Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(DayKind)
Q_DECLARE_METATYPE(Statement)

class ReportStatementsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_edge; // the edge-case day on the substitute
    std::unique_ptr<Connection> m_edgeSession;
    std::unique_ptr<TGlobal_Library> m_demoSubstitute;
    std::unique_ptr<TGlobal_Library> m_postgres; // both days
    std::unique_ptr<PostgresAdmin> m_admin;
    std::unique_ptr<PreEmbarqueReportData> m_data; // the module's statement texts

    // The demo login's session module on one server.
    static std::unique_ptr<TGlobal_Library> module(const QString& driver, const QString& database)
    {
        const ConnectionParams demo = readText(PostgresAdmin::serverDir() + QStringLiteral("/demo/connect.txt"));
        auto m = std::make_unique<TGlobal_Library>();
        ConnectionParams p;
        p.setValue(Connection::DatabaseParam, database);
        p.setValue(Connection::UserNameParam, demo.value(QStringLiteral("USER NAME")));
        p.setValue(Connection::PasswordParam, demo.value(QStringLiteral("PASSWORD")));
        p.setValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        m->DBXConnection->setDriverName(driver);
        m->DBXConnection->setParams(p);
        m->DBXConnection->open();
        return m;
    }

    Connection& connection(Server server, DayKind day)
    {
        if (server == Server::Postgres)
            return *m_postgres->DBXConnection;
        return day == DayKind::Edge ? *m_edgeSession : *m_demoSubstitute->DBXConnection;
    }

    // Filter rows for one server and day: the report's every filter, and the code list's for
    // each product.
    void addRows(Server server, DayKind day, const char* serverName)
    {
        struct Filter
        {
            double empresa;
            double destino;
            double pedido;
            QDateTime data;
        };
        QList<Filter> filters;
        QList<double> products;
        if (day == DayKind::Edge) {
            const qint64 o = server == Server::Postgres ? PostgresOffset : 0;
            for (double destino : {0.0, 1.0, 2.0, 987654.0, 3.0})
                for (double pedido : {0.0, double(o + 10), double(o + 11), double(o + 12), 424242.0})
                    for (const QDateTime& data : {Day, DayAfternoon})
                        filters << Filter{double(EdgeCompany), destino, pedido, data};
            for (qint64 p = 1; p <= 5; ++p)
                products << double(o + p);
        } else {
            // Each company's first order of the day, and every product.
            Connection& c = connection(server, day);
            QList<double> orders{0.0};
            for (const QString& order : rowsOf(c, QStringLiteral("select min(sequencial_pedido) from tarvo_ven.pedido"
                                                                 " where data_faturamento = :data group by codigo_empresa order by 1"),
                                               {{QStringLiteral("data"), Day}}))
                orders << order.toDouble();
            for (double empresa : {1.0, 2.0, 105.0})
                for (double destino : {0.0, 1.0, 3.0})
                    for (double pedido : orders)
                        filters << Filter{empresa, destino, pedido, Day};
            for (const QString& product : rowsOf(c, QStringLiteral("select sequencial_produto from tarvo_ven.produto order by 1"), {}))
                products << product.toDouble();
        }
        const char* dayName = day == DayKind::Edge ? "edge-case day" : "demo day";
        for (const Filter& f : filters) {
            const QString filter = QStringLiteral("company %1, destination %2, order %3, %4")
                                       .arg(f.empresa)
                                       .arg(f.destino)
                                       .arg(f.pedido)
                                       .arg(f.data.time().toString(QStringLiteral("HH:mm")));
            const BindList binds = {{QStringLiteral("codigo_empresa"), f.empresa}, {QStringLiteral("data"), f.data},
                                    {QStringLiteral("id_destino_abate"), f.destino}, {QStringLiteral("sequencial_pedido"), f.pedido}};
            QTest::addRow("%s, %s, report: %s", serverName, dayName, qPrintable(filter)) << server << day << Statement::Report
                                                                                           << QVariant::fromValue(binds);
            // The code list on the day's midnight, for every product, with the order filter off
            // and on.
            if (f.data != Day || (f.pedido != 0 && f.destino != 0))
                continue;
            for (double product : products) {
                BindList codeBinds = binds;
                codeBinds.emplace_back(QStringLiteral("sequencial_produto"), product);
                QTest::addRow("%s, %s, codes of product %s: %s", serverName, dayName, qPrintable(QString::number(product)),
                              qPrintable(filter))
                    << server << day << Statement::Codes << QVariant::fromValue(codeBinds);
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (PostgresAdmin::serverDir().isEmpty())
            QSKIP("PREEMBARQUE_PG_DIR is not set: run through CTest, which starts the server first");
        qputenv(DeploymentSettings::EnvironmentVariable,
                QFile::encodeName(PostgresAdmin::serverDir() + QStringLiteral("/demo/preembarque.conf")));
        SubstituteServer::registerDriver();
        PostgresServer::registerDriver();

        m_edge = std::make_unique<SubstituteFixture>();
        m_edge->db().grantCompany(SubstituteFixture::User, EdgeCompany);
        m_edge->db().exec(QStringLiteral("INSERT INTO \"tarvo_pec.destino_abate\" VALUES (1, 'CHINA', 'CN'), (2, 'CHILE', 'CL')"));
        for (const QString& insert : edgeInserts(false))
            m_edge->db().exec(insert);
        m_edgeSession = m_edge->session();
        m_edgeSession->setTypeMapping(TGlobal_Library::dataTypeMapping());

        m_admin = std::make_unique<PostgresAdmin>(QStringLiteral("report-statements"));
        for (const QString& statement : edgeDeletes())
            QVERIFY2(!m_admin->run(statement).startsWith(QLatin1String("error")), qPrintable(statement));
        const ConnectionParams demo = readText(PostgresAdmin::serverDir() + QStringLiteral("/demo/connect.txt"));
        QStringList inserts = edgeInserts(true);
        inserts.insert(1, QStringLiteral("INSERT INTO \"TARVO\".\"USUARIO_EMPRESA\" VALUES ('%1', %2)")
                              .arg(demo.value(QStringLiteral("USER NAME")))
                              .arg(EdgeCompany));
        for (const QString& insert : inserts) {
            const QString result = m_admin->run(insert);
            QVERIFY2(!result.startsWith(QLatin1String("error")), qPrintable(insert + QStringLiteral(": ") + result));
        }

        m_demoSubstitute = module(QLatin1String(SubstituteServer::DriverName), PostgresAdmin::serverDir() + QStringLiteral("/demo/preembarque.db"));
        m_postgres = module(QLatin1String(PostgresServer::DriverName), demo.value(QStringLiteral("SERVER NAME")));
        m_data = std::make_unique<PreEmbarqueReportData>(m_edgeSession.get());
    }

    void cleanupTestCase()
    {
        if (m_admin) {
            for (const QString& statement : edgeDeletes())
                m_admin->run(statement);
        }
    }

    // The days have rows for the statements to agree on: an empty day would prove nothing.
    void theDaysHaveRows_data()
    {
        QTest::addColumn<Server>("server");
        QTest::addColumn<DayKind>("day");
        QTest::addColumn<double>("empresa");
        QTest::addColumn<int>("rows");
        // The edge-case day shows 12 groups of boxes (the lot's and the label's one code as two) in
        // ten types.
        QTest::newRow("substitute, edge-case day") << Server::Substitute << DayKind::Edge << double(EdgeCompany) << 120;
        QTest::newRow("PostgreSQL, edge-case day") << Server::Postgres << DayKind::Edge << double(EdgeCompany) << 120;
    }

    void theDaysHaveRows()
    {
        QFETCH(Server, server);
        QFETCH(DayKind, day);
        QFETCH(double, empresa);
        QFETCH(int, rows);
        const BindList binds = {{QStringLiteral("codigo_empresa"), empresa}, {QStringLiteral("data"), Day},
                                {QStringLiteral("id_destino_abate"), 0.0}, {QStringLiteral("sequencial_pedido"), 0.0}};
        QCOMPARE(rowsOf(connection(server, day), QString::fromUtf8(OriginalReport), binds).size(), rows);
    }

    void sameRows_data()
    {
        QTest::addColumn<Server>("server");
        QTest::addColumn<DayKind>("day");
        QTest::addColumn<Statement>("statement");
        QTest::addColumn<QVariant>("binds");
        addRows(Server::Substitute, DayKind::Edge, "substitute");
        addRows(Server::Substitute, DayKind::Demo, "substitute");
        addRows(Server::Postgres, DayKind::Edge, "PostgreSQL");
        addRows(Server::Postgres, DayKind::Demo, "PostgreSQL");
    }

    void sameRows()
    {
        QFETCH(Server, server);
        QFETCH(DayKind, day);
        QFETCH(Statement, statement);
        QFETCH(QVariant, binds);
        const bool report = statement == Statement::Report;
        const QString plain = QString::fromUtf8(report ? OriginalReport : OriginalCodes);
        const QString module = report ? m_data->Q_Relatorio->sql() : m_data->Q_BuscaCodigoRastreabilidade->sql();
        QVERIFY(plain != module);
        Connection& c = connection(server, day);
        const BindList b = binds.value<BindList>();
        QCOMPARE(rowsOf(c, module, b), rowsOf(c, plain, b));
    }
};

QTEST_GUILESS_MAIN(ReportStatementsTest)
#include "tst_report_statements.moc"
