// The report's data: the four queries on a small shipping day, checked row by row.

#include "BackgroundRun.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "Query.h"
#include "PreEmbarqueReportData.h"
#include "PreEmbarqueReportFetch.h"
#include "RowSet.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SubstituteServer.h"
#include "TGlobal_Library.h"
#include "TraceabilityCode.h"
#include "UtcDateTime.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <mutex>

// Builds one database fixture with a few orders, boxes and lots, and reads the pre-shipment report
// from it through PreEmbarqueReportData. A typical test binds company, day, destination and order,
// loads the report or a product's code list, and compares the rows, flattened to short strings,
// with literal expectations. The fixture, its session and the data object are made once in
// initTestCase and shared, so a test that needs filters binds them itself. One test repeats the
// read on a background connection and also checks which statements were sent to the server.
Q_DECLARE_METATYPE(FieldType)

namespace {

// Midnight matters: an order is found only when its date and time equal the bound value, and most
// of the seeded orders are dated 2024-03-05 00:00.
const QDateTime Day = UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0));

// Codes by the lot they come from, so that expectations read as tags.
const QString F2802 = TraceabilityCode::format(1, 1234, QDate(2024, 2, 28)).toString();
const QString F0103 = TraceabilityCode::format(1, 1234, QDate(2024, 3, 1)).toString();

// Turns a code into a short tag for expectations. A code that is neither of the two constants is
// returned unchanged, so a mismatch shows the real text in the test output.
QString tag(const QString& code)
{
    if (code.isEmpty())
        return QStringLiteral("~");
    return code == F2802 ? QStringLiteral("c2802") : code == F0103 ? QStringLiteral("c0103") : code;
}

// Every row of a row set, every field rendered.
QStringList allRows(RowSet& rows)
{
    // The field name goes in with the value, so two row sets match only if their layout and row
    // order agree too. The cursor is left at the end.
    QStringList lines;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList fields;
        for (int f = 0; f < rows.fieldCount(); ++f)
            fields << rows.field(f).fieldName() + QLatin1Char('=') + SubstituteFixture::render(rows.value(f));
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

// The products of the rows in the order they first come, and their codes as loadCodes gives them.
QStringList productCodes(PreEmbarqueReportData& data)
{
    // Walks the loaded report first and asks for codes only afterwards, so the report must be
    // loaded and its filters still bound. A product recurs for every report type, hence the
    // contains check. For company 1 without filters the first line is "1: c0103,c2802,~".
    QStringList lines;
    QList<double> products;
    RowSet& rows = *data.cds_Relatorio;
    for (rows.first(); !rows.eof(); rows.next()) {
        const double product = rows.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble();
        if (!products.contains(product))
            products << product;
    }
    for (const double product : products) {
        QStringList tags;
        for (const QString& code : data.loadCodes(product))
            tags << tag(code);
        lines << QStringLiteral("%1: %2").arg(product).arg(tags.join(QLatin1Char(',')));
    }
    return lines;
}

} // namespace

class ReportDataTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order: the data object goes first, then the session it was
    // built on, then the fixture behind both. Keep this order when adding members.
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;
    std::unique_ptr<PreEmbarqueReportData> m_data;

    // Rows of report type 1 as "product|code|production day|destination|boxes|total boxes|weight|total weight",
    // after checking that every row occurs once for each of the ten types with the same figures.
    QString load(double empresa, double destino, double pedido, const QDateTime& day = Day)
    {
        // Binding comes before loading, because loadReport takes no filters of its own. A filter
        // of 0 for destination or order means no restriction.
        m_data->bindReport(empresa, day, destino, pedido);
        m_data->loadReport();
        RowSet& rows = *m_data->cds_Relatorio;
        QStringList typeOne;
        QMap<QString, int> perType;
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString line = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                                     .arg(rows.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toInt())
                                     .arg(tag(rows.value(QStringLiteral("CODIGO_RASTREABILIDADE")).toString()))
                                     .arg(rows.value(QStringLiteral("DATA_PRODUCAO")).toDateTime().toString(QStringLiteral("dd")))
                                     .arg(rows.value(QStringLiteral("ID_DESTINO_ABATE")).toInt())
                                     .arg(rows.value(QStringLiteral("QUANTIDADE_CAIXA")).toInt())
                                     .arg(rows.value(QStringLiteral("QUANTIDADE_CAIXA_TOTAL")).toInt())
                                     .arg(rows.value(QStringLiteral("PESO")).toDouble())
                                     .arg(rows.value(QStringLiteral("PESO_TOTAL")).toDouble());
            // Each type adds its own power of two to the line's sum, which QMap starts at 0. Types
            // 1 to 10 once each give 1 + 2 + ... + 512 = 1023, which is 0x3FF; a line lacking type
            // 10 stops at 511.
            perType[line] += 1 << (rows.value(QStringLiteral("TIPO")).toInt() - 1);
            if (rows.value(QStringLiteral("TIPO")).toInt() == 1)
                typeOne << line;
        }
        // A failed check is returned as text in place of the rows, so the caller's QCOMPARE fails
        // and prints the offending line.
        for (auto it = perType.cbegin(); it != perType.cend(); ++it) {
            if (it.value() != 0x3FF)
                return QStringLiteral("not once per type: ") + it.key();
        }
        // Rows keep the order of the report, so comparing this string also checks the sorting. An
        // empty report gives an empty string.
        return typeOne.join(QLatin1Char(';'));
    }

private Q_SLOTS:
    // QtTest runs this once before the first test. The tests only read the seeded data, so a row
    // added here can change the totals expected in several of them.
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().grantCompany(SubstituteFixture::User, 105);
        // Every box serves a case. Boxes 1000 and 1001 share code, day and destination and merge
        // into one row. Item 101 names destination 2, but its sales order 500 leads to 3, which
        // wins. Item 102 points to destination 99, which has no table row. Boxes 1002 and 1004 get
        // their codes from the items 7000 and 7001. Box 1008 is listed under the 4th, its extra
        // date, while its code carries the 1st. Boxes 1003, 1005, 1006 and 1007 have no lot and
        // therefore no code.
        m_fixture->db().exec(QStringLiteral(R"SQL(
INSERT INTO "tarvo_fis.empresa" VALUES (1, 'FRIGO UM', 'CAMPO GRANDE', 'MS', 1234), (2, 'ABC CARNES', 'DOURADOS', 'MS', 77),
  (105, 'ZETA CARNES', 'BAGE', 'RS', 55), (3, 'SEM DIREITO', 'X', 'SP', 9);
INSERT INTO "tarvo_pec.destino_abate" VALUES (1, 'CHINA', 'CN'), (2, 'CHILE', 'CL'), (3, 'HONG KONG', 'HK');
INSERT INTO "tarvo_ven.produto" VALUES (1, 11, 'BIFE', 'CAIXA', 'CCO'), (2, 12, 'BIFE', 'SACO', 'SCO'), (3, 13, 'COSTELA', 'CAIXA', 'CCO');
INSERT INTO "tarvo_mat.material" VALUES (11), (12), (13);
INSERT INTO "tarvo_ven.pedido" VALUES (10, 1, '2024-03-05 00:00:00'), (11, 1, '2024-03-05 14:35:00'),
  (13, 1, '2024-03-05 00:00:00'), (12, 2, '2024-03-05 00:00:00');
INSERT INTO "tarvo_ven.ordem_venda" VALUES (500, 3);
INSERT INTO "tarvo_ven.item_pedido" VALUES (100, 10, NULL, 1), (101, 10, 500, 2), (102, 13, NULL, 99), (103, 11, NULL, 1),
  (104, 12, NULL, 1);
INSERT INTO "tarvo_ven.item_pedido_lote" VALUES
  (1000, 100, 1, '2024-03-01 00:00:00', 10.5), (1001, 100, 1, '2024-03-01 00:00:00', 11.25),
  (1002, 101, 2, '2024-03-02 00:00:00', 20), (1003, 100, 3, '2024-03-03 00:00:00', 7),
  (1004, 101, 1, '2024-03-01 00:00:00', 4), (1005, 102, 1, '2024-03-01 00:00:00', 5),
  (1006, 103, 1, '2024-03-01 00:00:00', 6), (1007, 104, 1, '2024-03-01 00:00:00', 9),
  (1008, 100, 1, '2024-03-01 00:00:00', 8);
INSERT INTO "tarvo_pcp.lote_entrada" VALUES
  (1000, NULL, NULL, 1, 1234, '2024-02-28 00:00:00', '2024-03-01 00:00:00'),
  (1001, NULL, NULL, 1, 1234, '2024-02-28 00:00:00', '2024-03-01 00:00:00'),
  (1002, 7000, NULL, 0, 8888, NULL, '2024-03-02 00:00:00'),
  (1004, 7001, NULL, 0, 8888, NULL, '2024-03-01 00:00:00'),
  (1008, NULL, '2024-03-04 00:00:00', 1, 1234, NULL, '2024-03-01 00:00:00');
INSERT INTO "tarvo_pcp.item_tabela_pcp" VALUES (7000, 1, '1234280224', '2024-03-02 00:00:00'),
  (7001, 1, '1234010324', '2024-03-01 00:00:00');
)SQL"));
        m_session = m_fixture->session();
        // The background test sets the same mapping on its own connection, so that both reads are
        // typed alike and their rows can be compared.
        m_session->setTypeMapping(TGlobal_Library::dataTypeMapping());
        m_data = std::make_unique<PreEmbarqueReportData>(m_session.get());
    }

    void theChainIsNamedAndWired()
    {
        QCOMPARE(m_data->cds_Relatorio->objectName(), QStringLiteral("cds_Relatorio"));
        QCOMPARE(m_data->DS_Relatorio->objectName(), QStringLiteral("DS_Relatorio"));
        QCOMPARE(m_data->dsp_Relatorio->updateMode(), DataSetProvider::UpdateMode::WhereKeyOnly);
        // The background test recognises the report statement by this same tag, so a change to it
        // must be made in both places.
        QVERIFY(m_data->Q_Relatorio->sql().startsWith(QLatin1String("SELECT /*PRG#8466*/")));
        QVERIFY(m_data->Q_Empresa->sql().startsWith(QLatin1String("select /*PRG# 8469*/ codigo_empresa,")));
        QStringList params;
        for (const Query::Param& p : m_data->Q_BuscaCodigoRastreabilidade->params())
            params << p.name;
        QCOMPARE(params, (QStringList{"codigo_empresa", "data", "sequencial_produto", "sequencial_pedido", "id_destino_abate"}));
    }

    void reportFields_data()
    {
        QTest::addColumn<int>("position");
        // Using FieldType as a test column, here and in QFETCH, depends on the metatype
        // declaration at the top.
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<int>("size");
        const QStringList names = PreEmbarqueReportData::reportFieldNames();
        // Paired by position with reportFieldNames(), so a new report field needs an entry at the
        // same index here and a higher count in the loop and in reportFields. Only strings carry a
        // size; the other types expect 0.
        const std::pair<FieldType, int> fields[] = {
            {FieldType::Double, 0},         {FieldType::String, 29}, {FieldType::String, 40}, {FieldType::String, 33},
            {FieldType::String, 44},        {FieldType::Double, 0},  {FieldType::String, 60}, {FieldType::String, 10},
            {FieldType::DateTimeStamp, 0},  {FieldType::String, 30}, {FieldType::Double, 0},  {FieldType::Double, 0},
            {FieldType::Double, 0},         {FieldType::Double, 0},  {FieldType::Double, 0},  {FieldType::String, 80},
            {FieldType::String, 30}};
        for (int i = 0; i < 17; ++i)
            QTest::newRow(qPrintable(names[i])) << i << fields[i].first << fields[i].second;
    }

    void reportFields()
    {
        QFETCH(int, position);
        QFETCH(FieldType, type);
        QFETCH(int, size);
        // The returned text is ignored; the load is there to give the row set its fields.
        load(1, 0, 0);
        const Field& f = m_data->cds_Relatorio->field(position);
        QCOMPARE(m_data->cds_Relatorio->fieldCount(), 17);
        QCOMPARE(f.fieldName(), PreEmbarqueReportData::reportFieldNames().at(position));
        QCOMPARE(fieldTypeName(f.dataType()), fieldTypeName(type));
        QCOMPARE(f.size(), size);
    }

    void reportRows_data()
    {
        QTest::addColumn<double>("empresa");
        QTest::addColumn<double>("destino");
        QTest::addColumn<double>("pedido");
        QTest::addColumn<QString>("rows");
        // Ordered by description, type, code, production date. The two BIFE products share their
        // totals, which count every destination before the destination filter: the box bound for
        // a destination missing from the table is in them (6 boxes, 58.75 kg), though not listed.
        const QString all = QStringLiteral("1|c0103|01|3|1|6|4|58.75;1|c0103|04|1|1|6|8|58.75;1|c2802|01|1|2|6|21.75|58.75;"
                                           "2|c2802|02|3|1|6|20|58.75;3|~|03|1|1|1|7|7");
        // The third row is boxes 1000 and 1001: 2 boxes, 10.5 + 11.25 = 21.75 kg. The total of
        // 58.75 kg is 10.5 + 11.25 + 8 + 4 + 5 for product 1 plus 20 for product 2. COSTELA stands
        // alone with its 7 kg.
        QTest::newRow("all orders, all destinations; late and missing destinations left out") << 1.0 << 0.0 << 0.0 << all;
        // Order 10 lacks only the 5 kg box of order 13, so the expectation is derived from the
        // full one: 6 boxes become 5 and 58.75 becomes 53.75. The bars around the 6 keep the
        // replacement to whole fields, and the copy is needed because replace changes the string
        // in place.
        QTest::newRow("one order: its boxes only, in the totals too")
            << 1.0 << 0.0 << 10.0 << QString(all).replace(QLatin1String("|6|"), QLatin1String("|5|")).replace(QLatin1String("58.75"), QLatin1String("53.75"));
        QTest::newRow("an order with only a destination missing from the table") << 1.0 << 0.0 << 13.0 << "";
        QTest::newRow("an order that does not exist") << 1.0 << 0.0 << 999.0 << "";
        QTest::newRow("one destination keeps the totals of all destinations")
            << 1.0 << 1.0 << 0.0 << "1|c0103|04|1|1|6|8|58.75;1|c2802|01|1|2|6|21.75|58.75;3|~|03|1|1|1|7|7";
        // Item 101 does name destination 2, but its sales order sends it to 3, so nothing is left
        // for 2.
        QTest::newRow("a destination without rows") << 1.0 << 2.0 << 0.0 << "";
        QTest::newRow("another company: a box without lot has no code") << 2.0 << 0.0 << 0.0 << "1|~|01|1|1|1|9|9";
    }

    void reportRows()
    {
        QFETCH(double, empresa);
        QFETCH(double, destino);
        QFETCH(double, pedido);
        QFETCH(QString, rows);
        QCOMPARE(load(empresa, destino, pedido), rows);
    }

    void rowsCarryTheCompanyDestinationAndUser()
    {
        load(1, 1, 0);
        RowSet& rows = *m_data->cds_Relatorio;
        // load() leaves the cursor past the last row. The first row is type 1 because rows are
        // sorted by description and then type.
        rows.first();
        QCOMPARE(rows.value(QStringLiteral("TIPO")).toInt(), 1);
        QCOMPARE(rows.value(QStringLiteral("DESCRICAO_TIPO")).toString(), QStringLiteral("Escala de Abate"));
        QCOMPARE(rows.value(QStringLiteral("ESTABELECIMENTO")).toString(), QStringLiteral("FRIGO UM"));
        QCOMPARE(rows.value(QStringLiteral("LOCALIZACAO")).toString(), QStringLiteral("CAMPO GRANDE-MS"));
        QCOMPARE(rows.value(QStringLiteral("SIF")).toString(), QStringLiteral("SIF 1234"));
        QCOMPARE(rows.value(QStringLiteral("TITULO_RELATORIO")).toString(), QStringLiteral("CHINA"));
        QCOMPARE(rows.value(QStringLiteral("USUARIO")).toString(), SubstituteFixture::User);
        QStringList names;
        // Continues from the first row without rewinding. Product 3 has a single row per type
        // here, so the names come out once each, in type order.
        for (; !rows.eof(); rows.next()) {
            if (rows.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toInt() == 3)
                names << rows.value(QStringLiteral("DESCRICAO_TIPO")).toString();
        }
        QCOMPARE(names, (QStringList{"Escala de Abate", "Relatório de Abate", "Sintese de Abate", "Mapeamento de Camaras",
                                     "Verificação de pH PSO/PHS", "Previsao da Desossa", "Mapeamento de Desossa",
                                     "Mapemamento de Expedicao", "Sintese de Desossa (Producao)", "Conferencia de Expedicao"}));
    }

    void anInvoicingTimeOtherThanMidnightDoesNotMatch()
    {
        // Order 11 is dated 14:35. Bound with that exact time it yields its one 6 kg box; bound
        // with midnight of the same day it yields nothing.
        QCOMPARE(load(1, 0, 11, UtcDateTime::of(QDate(2024, 3, 5), QTime(14, 35))), QStringLiteral("1|~|01|1|1|1|6|6"));
        QCOMPARE(load(1, 0, 11), QString());
    }

    void codes_data()
    {
        QTest::addColumn<double>("produto");
        QTest::addColumn<double>("destino");
        QTest::addColumn<double>("pedido");
        QTest::addColumn<QStringList>("codes");
        // Five boxes of product 1 reduce to three codes: 1000 and 1001 share c2802, 1004 and 1008
        // share c0103, and 1005 has none. Box 1005 is absent from the report rows, so the two
        // lists may differ.
        QTest::newRow("distinct and ordered; the missing destination passes, its null code last")
            << 1.0 << 0.0 << 0.0 << QStringList{"c0103", "c2802", "~"};
        QTest::newRow("one destination") << 1.0 << 1.0 << 0.0 << QStringList{"c0103", "c2802"};
        QTest::newRow("destination of the sales order") << 1.0 << 3.0 << 0.0 << QStringList{"c0103"};
        QTest::newRow("one order") << 1.0 << 0.0 << 13.0 << QStringList{"~"};
        QTest::newRow("per product") << 2.0 << 0.0 << 0.0 << QStringList{"c2802"};
    }

    void codes()
    {
        QFETCH(double, produto);
        QFETCH(double, destino);
        QFETCH(double, pedido);
        QFETCH(QStringList, codes);
        // Binding is enough for the code list; the report itself need not be loaded.
        m_data->bindReport(1.0, Day, destino, pedido);
        QStringList tags;
        for (const QString& code : m_data->loadCodes(produto))
            tags << tag(code);
        QCOMPARE(tags, codes);
        QCOMPARE(m_data->Q_BuscaCodigoRastreabilidade->paramValue(QStringLiteral("sequencial_produto")).toDouble(), produto);
    }

    // Read away from the window's thread, on a connection of the run's own, the rows are the ones
    // the report query gives here, and the codes of each product the ones its code list gives: read
    // with the rows, the report statement first, then one code list per product in the order the
    // rows bring them; none is asked for again when the pages want them.
    void readingAwayGivesTheSameRowsAndCodes_data()
    {
        QTest::addColumn<double>("empresa");
        QTest::addColumn<double>("destino");
        QTest::addColumn<double>("pedido");
        QTest::addColumn<int>("products");
        QTest::newRow("all orders, all destinations") << 1.0 << 0.0 << 0.0 << 3;
        QTest::newRow("one order") << 1.0 << 0.0 << 10.0 << 3;
        QTest::newRow("one destination") << 1.0 << 1.0 << 0.0 << 2;
        QTest::newRow("another company") << 2.0 << 0.0 << 0.0 << 1;
        QTest::newRow("no rows, no code list") << 1.0 << 2.0 << 0.0 << 0;
    }

    void readingAwayGivesTheSameRowsAndCodes()
    {
        QFETCH(double, empresa);
        QFETCH(double, destino);
        QFETCH(double, pedido);
        // The expected number of products keeps the comparison from passing merely because both
        // reads came back empty.
        QFETCH(int, products);
        // The reference read on the shared session, finished before tracing starts so that its
        // statements are not recorded.
        m_data->bindReport(empresa, Day, destino, pedido);
        m_data->loadReport();
        const QStringList rows = allRows(*m_data->cds_Relatorio);
        const QStringList codes = productCodes(*m_data);
        QCOMPARE(codes.size(), products);

        std::unique_ptr<Connection> model = m_fixture->connection();
        model->setTypeMapping(TGlobal_Library::dataTypeMapping());
        // A role set this way lasts only for its database session, so it has to be set again on
        // each new connection.
        model->setAfterConnect([](Connection& c) {
            c.execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + SubstituteFixture::RolePassword, {});
        });
        PreEmbarqueReportData away(model.get());
        away.bindReport(empresa, Day, destino, pedido);
        std::mutex mutex;
        QStringList statements;
        // The sink can be called from the run's thread, hence the lock. It records the report,
        // each code list with its bound product, and anything else as "set-up", which is dropped
        // before comparing.
        SubstituteServer::setTraceSink([&](const QString&, const QString& sql, const BindList& binds) {
            QString product;
            for (const auto& b : binds) {
                if (b.first == QLatin1String("sequencial_produto"))
                    product = QString::number(b.second.toDouble());
            }
            const std::lock_guard<std::mutex> lock(mutex);
            statements << (sql.contains(QLatin1String("PRG#8466")) ? QStringLiteral("report")
                           : sql.contains(QLatin1String("SELECT DISTINCT v.codigo_rastreabilidade")) ? QStringLiteral("codes ") + product
                                                                                                     : QStringLiteral("set-up"));
        });
        // The sink refers to local variables, so it must be removed on every way out, including a
        // failed QVERIFY. Being declared after the mutex and the list, the guard runs before they
        // are destroyed; the run, declared later still, is gone by then.
        const auto untraced = qScopeGuard([] { SubstituteServer::setTraceSink(nullptr); });
        // reportFetch() is given no filters, so bindReport must come first. The lambda holds its
        // own shared pointer, which keeps the fetch alive for as long as the run needs it.
        const std::shared_ptr<PreEmbarqueReportFetch> fetch = away.reportFetch();
        BackgroundRun run(*model);
        // Created before the start so that the signal cannot be missed. The wait below runs the
        // event loop for up to 120 seconds.
        QSignalSpy ended(&run, &BackgroundRun::finished);
        run.start([fetch](Connection& connection, BackgroundRun& self) { fetch->run(connection, self); });
        QVERIFY(ended.wait(120000));
        QCOMPARE(run.outcome(), BackgroundRun::Outcome::Succeeded);
        // The result is taken over only after the run has ended successfully, back on the test's
        // own thread.
        away.takeReport(*fetch);
        QCOMPARE(allRows(*away.cds_Relatorio), rows);

        QStringList expected{QStringLiteral("report")};
        // The part before the colon is the product, so "1: c0103,c2802,~" becomes "codes 1". Both
        // sides format the number with Qt's default for doubles, so the texts agree. Without
        // products only "report" is expected.
        for (const QString& line : codes)
            expected << QStringLiteral("codes ") + line.section(QLatin1Char(':'), 0, 0);
        statements.removeAll(QStringLiteral("set-up"));
        QCOMPARE(statements, expected);
        // The sink is still active here, so a code list read from the server would add to the
        // statements and fail the next comparison.
        QCOMPARE(productCodes(away), codes);
        QCOMPARE(statements, expected); // the pages' code lists went to no server
    }

    void companyListShowsCodeThenNameOrderedByName()
    {
        RowSet& rows = *m_data->cds_Empresa;
        rows.open();
        QStringList listed;
        for (rows.first(); !rows.eof(); rows.next())
            listed << rows.value(0).toString() + QLatin1Char('=') + rows.value(1).toString();
        // Sorting by name puts code 2 before 1. Company 105 is listed thanks to the grant in
        // initTestCase, while company 3 is in the table but must not appear. Codes below 10 are
        // padded to two digits.
        QCOMPARE(listed, (QStringList{"2=( 02) ABC CARNES", "1=( 01) FRIGO UM", "105=( 105) ZETA CARNES"}));
        QCOMPARE(rows.field(0).fieldName(), QStringLiteral("CODIGO_EMPRESA"));
        QCOMPARE(rows.field(1).fieldName(), QStringLiteral("RAZAO_SOCIAL"));
    }

    void destinationListInTheServersOrder()
    {
        RowSet& rows = *m_data->cds_Destino;
        rows.open();
        QCOMPARE(rows.recordCount(), 3);
        QCOMPARE(rows.field(2).fieldName(), QStringLiteral("SIGLA"));
        // Record numbers start at 1. CHILE second is the order of insertion; sorted by description
        // it would be first.
        rows.setRecNo(2);
        QCOMPARE(rows.value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("CHILE"));
    }
};

// Starts a QCoreApplication without a GUI, which supplies the event loop the background test waits
// on. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ReportDataTest)
#include "tst_report_data.moc"
