// The substitute server's statement bridge, proven by running Oracle statements and checking
// what they return.

#include "DatabaseError.h"
#include "ErrorOf.h"
#include "OracleCatalog.h"
#include "OracleLike.h"
#include "OracleTranslator.h"
#include "PostgresForms.h"
#include "SqlNesting.h"
#include "SqlParser.h"
#include "SqliteDatabase.h"
#include "SqliteForms.h"
#include "SubstituteCatalog.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "TraceabilityCode.h"
#include "UtcDateTime.h"
#include "WindowsStack.h"

#include <QDateTime>
#include <QtTest>
#include <algorithm>

class BridgeTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;
    OracleCatalog m_catalog;

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().exec(QStringLiteral(R"SQL(
INSERT INTO "tarvo_fis.empresa" VALUES (1, 'FRIGO UM', 'CAMPO GRANDE', 'MS', 1234),
  (2, 'FRIGO DOIS', 'DOURADOS', NULL, NULL), (105, 'FRIGO CEM', 'BAGE', 'RS', 55);
INSERT INTO "tarvo_pec.destino_abate" VALUES (1, 'CHINA', 'CN'), (2, 'Chile', 'CL'), (3, 'HONG KONG', 'HK');
INSERT INTO "tarvo_ven.pedido" VALUES (10, 1, '2024-03-05 00:00:00'), (11, 1, '2024-03-05 14:35:00'),
  (12, 2, '2024-03-05 00:00:00');
INSERT INTO "tarvo_ven.ordem_venda" VALUES (500, 3);
INSERT INTO "tarvo_ven.item_pedido" VALUES (100, 10, NULL, 1), (101, 10, 500, 2), (102, 12, NULL, 99);
INSERT INTO "tarvo_ven.produto" VALUES (1, 11, 'BIFE', 'CAIXA', 'CCO'), (2, 12, 'BIFE', 'SACO', 'SCO'),
  (3, NULL, 'SEM MATERIAL', 'CAIXA', 'SCO');
INSERT INTO "tarvo_mat.material" VALUES (11), (12);
INSERT INTO "tarvo_ven.item_pedido_lote" VALUES (1000, 100, 1, '2024-03-01 00:00:00', 10.5),
  (1001, 100, 1, '2024-03-01 00:00:00', 11.25), (1002, 101, 2, '2024-03-02 00:00:00', 20),
  (1003, 102, 1, '2024-03-01 00:00:00', 5);
INSERT INTO "tarvo_pcp.lote_entrada" VALUES (1000, 7000, NULL, 1, 1234, '2024-02-28 00:00:00', '2024-03-01 00:00:00');
INSERT INTO "tarvo_pcp.item_tabela_pcp" VALUES (7000, 1, '1234280224', '2024-03-01 00:00:00'),
  (7001, 1, NULL, 'Y024-03-01 00:00:00');
)SQL"));
        m_session = m_fixture->session();
        m_catalog = SubstituteCatalog::read(m_fixture->db().sqlite());
    }

    void results_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QString>("expected");
        const QVariant none;
        QTest::newRow("LIKE is case-sensitive") << "select count(*) from tarvo_pec.destino_abate where descricao like 'CH%'" << none << "1";
        QTest::newRow("lower-case pattern finds no upper-case text") << "select count(*) from tarvo_pec.destino_abate where descricao like 'ch%'" << none << "0";
        QTest::newRow("LIKE with underscore and escape") << "select descricao from tarvo_pec.destino_abate where descricao like 'H_NG\\ %' escape '\\'" << none << "HONG KONG";
        QTest::newRow("HAVING without GROUP BY: one group") << "select count(*) from tarvo_fis.empresa where codigo_empresa = 0 having count(*) = 0" << none << "0";
        QTest::newRow("'' is null") << "select nvl('', 'vazio'), decode('', null, 'nulo', 'texto') from dual" << none << "vazio|nulo";
        QTest::newRow("concatenation skips nulls") << "select 'SIF ' || sif, cidade || '-' || uf from tarvo_fis.empresa where codigo_empresa = 2" << none << "SIF |DOURADOS-";
        QTest::newRow("concatenation of nulls is null") << "select null || '' from dual" << none << "~";
        QTest::newRow("(+) keeps rows without a match") << "select il.id_item_pedido_lote, l.codigo_sif from tarvo_ven.item_pedido_lote il, tarvo_pcp.lote_entrada l where il.id_item_pedido_lote = l.id_item_pedido_lote (+) order by 1" << none << "1000|1234;1001|~;1002|~;1003|~";
        QTest::newRow("chained (+) joins") << "select il.id_item_pedido_lote, it.rastreabilidade from tarvo_ven.item_pedido_lote il, tarvo_pcp.lote_entrada l, tarvo_pcp.item_tabela_pcp it where il.id_item_pedido_lote = l.id_item_pedido_lote(+) and l.id_item_tabela_pcp = it.id_item_tabela_pcp(+) and il.sequencial_item_pedido = 100 order by 1" << none << "1000|1234280224;1001|~";
        QTest::newRow("(+) on the left-hand side") << "select ip.sequencial_item_pedido, nvl(ov.id_destino_abate, ip.id_destino_abate) from tarvo_ven.item_pedido ip, tarvo_ven.ordem_venda ov where ov.id_ordem_venda(+) = ip.id_ordem_venda order by 1" << none << "100|1;101|3;102|99";
        QTest::newRow("inner join drops a product without material") << "select count(*) from tarvo_ven.produto pr, tarvo_mat.material ma where ma.codigo_material = pr.codigo_material" << none << "2";
        QTest::newRow("DECODE finds null") << "select decode(null, null, 'igual', 'outro'), decode(2, 1, 'um', 2, 'dois'), decode(3, 1, 'um') from dual" << none << "igual|dois|~";
        QTest::newRow("0 means all orders") << "select count(*) from tarvo_ven.pedido p where p.sequencial_pedido = decode(:pedido, 0, p.sequencial_pedido, :pedido)" << QVariant(0.0) << "3";
        QTest::newRow("one order by the same parameter twice") << "select count(*) from tarvo_ven.pedido p where p.sequencial_pedido = decode(:pedido, 0, p.sequencial_pedido, :pedido)" << QVariant(12.0) << "1";
        QTest::newRow("number mask 09 and its overflow") << "select '('||to_char(codigo_empresa,'09')||') '||razao_social from tarvo_fis.empresa order by codigo_empresa" << none << "( 01) FRIGO UM;( 02) FRIGO DOIS;(###) FRIGO CEM";
        QTest::newRow("number masks with groups and decimals") << "select to_char(1234.5, 'FM9G990D00'), to_char(-5, '999'), to_char(0.5, '90.99') from dual" << none << "1,234.50|  -5|  0.50";
        QTest::newRow("nulls sort last ascending") << "select uf from tarvo_fis.empresa order by uf" << none << "MS;RS;~";
        QTest::newRow("nulls sort first descending") << "select uf from tarvo_fis.empresa order by uf desc" << none << "~;RS;MS";
        QTest::newRow("ROWNUM <= n") << "select * from (select codigo_empresa from tarvo_fis.empresa order by 1) where rownum <= 2" << none << "1;2";
        QTest::newRow("ROWNUM = 0 gives no rows") << "SELECT * FROM (select codigo_empresa from tarvo_fis.empresa) WHERE ROWNUM = 0" << none << "";
        QTest::newRow("a date compares with its time of day") << "select sequencial_pedido from tarvo_ven.pedido where data_faturamento = :data order by 1" << QVariant(UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0))) << "10;12";
        // Numbers no int can hold reach the server's functions without an undefined cast.
        QTest::newRow("numbers beyond an int") << "select TARVO.PERMISSAO_EMPRESA(1e308), trunc(1.5, 1e308), trunc(1234.5, -1e308), trunc(1234.5, -2) from dual" << none << "0|1.5|0|1200";
        QTest::newRow("traceability code of a company beyond an int") << "select tarvo_pcp.pkg_parametros.FORMATA_COD_RASTREABILIDADE(1e308, 1e308, to_date('28/02/2024','DD/MM/YYYY')) from dual" << none << TraceabilityCode::format(36, 8336, QDate(2024, 2, 28)).toString();
        QTest::newRow("window totals over grouped rows") << "select pr.sequencial_produto, count(1), sum(count(1)) over (partition by pr.descricao), sum(sum(il.peso)) over (partition by pr.descricao) from tarvo_ven.item_pedido_lote il, tarvo_ven.produto pr where pr.sequencial_produto = il.sequencial_produto group by pr.sequencial_produto, pr.descricao order by pr.sequencial_produto" << none << "1|3|4|46.75;2|1|4|46.75";
        QTest::newRow("UNION ALL of selects from dual") << "select 1 tipo, 'Um' d from dual union all select 2, 'Dois' from dual order by 1 desc" << none << "2|Dois;1|Um";
        QTest::newRow("table named without alias") << "select /*PRG# 8469*/ codigo_empresa from tarvo_fis.empresa where TARVO.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1 order by empresa.razao_social" << none << "2;1";
        QTest::newRow("quotes inside a literal") << "select 'D''Ávila' from dual" << none << "D'Ávila";
        QTest::newRow("correlated EXISTS") << "select codigo_empresa from tarvo_fis.empresa e where exists (select 1 from tarvo_ven.pedido p where p.codigo_empresa = e.codigo_empresa) order by 1" << none << "1;2";
        QTest::newRow("IN list and subquery") << "select count(*) from tarvo_fis.empresa where codigo_empresa in (1, 105) and codigo_empresa not in (select codigo_empresa from tarvo_ven.pedido where sequencial_pedido = 12)" << none << "2";
        QTest::newRow("ANSI left join") << "select d.sigla, count(ip.sequencial_item_pedido) from tarvo_pec.destino_abate d left join tarvo_ven.item_pedido ip on ip.id_destino_abate = d.id_destino_abate group by d.sigla order by 1" << none << "CL|1;CN|1;HK|0";
        QTest::newRow("a search wraps a query with quoted captions") << "SELECT * FROM (select razao_social \"Nome\" from tarvo_fis.empresa)\n/* Clausula WHERE */\nWHERE Upper(\"Nome\") LIKE '%DOIS%' \n/* Clausula ORDER BY */" << none << "FRIGO DOIS";
        QTest::newRow("arithmetic on numbers and dates") << "select 7/2, to_date('05/03/2024','DD/MM/YYYY') - to_date('01/03/2024','DD/MM/YYYY'), to_char(to_date('01/03/2024 13:05','DD/MM/YYYY HH24:MI') + 1, 'DD/MM/YYYY HH24:MI') from dual" << none << "3.5|4|02/03/2024 13:05";
        QTest::newRow("USER and a CTE") << "with x as (select user u from dual) select u from x" << none << "TESTE";
        QTest::newRow("string functions") << "select upper('ação'), substr('abcdef', 2, 3), lpad('7', 3, '0'), trim('  '), replace('a-b', '-') from dual" << none << "AÇÃO|bcd|007|~|ab";
        // Positions and counts are whole numbers of any size, as Oracle takes them; a padded
        // text stops at Oracle's 4000 characters.
        QTest::newRow("substr beyond an int") << "select substr('abcdef', 2, 3000000000), substr('abcdef', 3000000000), substr('abcdef', -3000000000, 2), substr('abcdef', -2, 1e308), substr('abcdef', 2.9, 2.9), substr('abcdef', 2, -1e308) from dual" << none << "bcdef|~|~|ef|bc|~";
        QTest::newRow("pad beyond an int") << "select length(lpad('x', 1e308)), length(rpad('x', 200000000, 'ab')), lpad('x', -1e308), lpad('abc', 2.7), rpad('x', 4, 'ab') from dual" << none << "4000|4000|~|ab|xaba";
        QTest::newRow("number masks past a double") << "select to_char(-1e308, '999G999D99'), to_char(1e308, 'FM9'), to_char(1e308, '9D9') from dual" << none << "###########|##|####";
        QTest::newRow("LIKE with many wildcards over a long text") << "select count(*) from dual where rpad('a', 60, 'a') like '%_%_%_%_%_%_%_%_%_%_%_%_%_%_#'" << none << "0";
    }

    // A search text is the user's: LIKE costs at most (text + 1) x (pattern + 1) comparisons,
    // and one run of "%" costs time linear in the text.
    void likeCostIsBounded_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<qint64>("bound");
        const QString a60(60, QLatin1Char('a'));
        const QString many = QStringLiteral("%_%_%_%_%_%_%_%_%_%_%_%_%_%_#");
        QTest::newRow("wildcards that never match") << many << a60 << false << qint64(61 * 30);
        QTest::newRow("wildcards over a text of 5000") << many << QString(5000, QLatin1Char('a')) << false << qint64(5001 * 30);
        QTest::newRow("wildcards that match") << many << a60 + QLatin1Char('#') << true << qint64(62 * 30);
        QTest::newRow("a word anywhere: linear") << QStringLiteral("%DOIS%") << QString(5000, QLatin1Char('D')) + QStringLiteral("DOIS") << true << qint64(3 * 5004);
        QTest::newRow("escaped wildcards") << QStringLiteral("%\\%\\_%") << a60 + QStringLiteral("%_") << true << qint64(63 * 6);
    }

    void likeCostIsBounded()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QFETCH(qint64, bound);
        OracleLike like(pattern, QLatin1Char('\\'));
        QCOMPARE(like.matches(text), matches);
        QVERIFY2(like.comparisons() <= bound, qPrintable(QString::number(like.comparisons())));
    }

    void results()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, bound);
        QFETCH(QString, expected);
        BindList binds;
        if (bound.isValid())
            binds.emplace_back(sql.contains(QLatin1String(":pedido")) ? QStringLiteral("pedido") : QStringLiteral("data"), bound);
        QCOMPARE(SubstituteFixture::rows(*m_session, sql, binds), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("names");
        QTest::newRow("unknown table") << "select * from tarvo_x.nada" << "ORA-00942" << "TARVO_X.NADA";
        QTest::newRow("unknown column") << "select nada from tarvo_fis.empresa" << "ORA-00904" << "NADA";
        QTest::newRow("unknown function") << "select listagg(uf) from tarvo_fis.empresa" << "ORA-00904" << "LISTAGG";
        QTest::newRow("CONNECT BY") << "select 1 from dual connect by level < 3" << "ORA-03001" << "CONNECT BY";
        QTest::newRow("DML") << "insert into tarvo_fis.empresa values (9)" << "ORA-03001" << "INSERT";
        QTest::newRow("a stored date with a letter for a digit") << "select data_etiqueta from tarvo_pcp.item_tabela_pcp where id_item_tabela_pcp = 7001" << "ORA-01858" << "DATA_ETIQUETA";
        QTest::newRow("a NUL in a quoted name") << QStringLiteral("select 1 \"a") + QChar() + QStringLiteral("b\" from dual") << "ORA-00911" << "invalid character";
        QTest::newRow("a date 1e308 days on") << "select sysdate + 1e308 from dual" << "ORA-01841" << "year must be between";
        QTest::newRow("ambiguous column") << "select codigo_empresa from tarvo_fis.empresa a, tarvo_ven.pedido b" << "ORA-00918" << "CODIGO_EMPRESA";
        QTest::newRow("two outer-joined tables in one condition") << "select 1 from tarvo_fis.empresa a, tarvo_ven.pedido b where a.codigo_empresa(+) = b.codigo_empresa(+)" << "ORA-01468" << "";
        QTest::newRow("division by zero") << "select 1/0 from dual" << "ORA-01476" << "";
        QTest::newRow("parameter left unbound") << "select 1 from dual where 1 = :nada" << "ORA-01008" << "nada";
        QTest::newRow("invalid number") << "select to_number('abc') from dual" << "ORA-01722" << "";
        QTest::newRow("unknown procedure") << "BEGIN TARVO.NAO_EXISTE; END;" << "ORA-06550" << "TARVO.NAO_EXISTE";
        QTest::newRow("HAVING without GROUP BY or aggregate") << "select 1 from dual having 1 = 1" << "ORA-03001" << "HAVING";
        QTest::newRow("ROWNUM in a grouped query") << "select count(*) from tarvo_fis.empresa where rownum <= 1" << "ORA-03001" << "ROWNUM";
        QTest::newRow("ORDER BY a signed position past the list") << "select 1, 2 from dual order by +3" << "ORA-01785" << "";
        QTest::newRow("a number with two points") << "select -123..5 from dual" << "ORA-00900" << "FROM expected";
        QTest::newRow("unterminated literal") << "select 'abc from dual" << "ORA-01756" << "";
    }

    void errors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        QFETCH(QString, names);
        const QString error = errorOf<DatabaseError>([&] { SubstituteFixture::rows(*m_session, sql); });
        QVERIFY2(error.startsWith(code + QLatin1Char(':')), qPrintable(error));
        QVERIFY2(error.contains(names), qPrintable(error));
    }

    // Each shape of nesting at the deepest level the bridge takes, one level deeper and 10,000
    // deep. What the bridge takes it parses, translates for both servers, runs on the substitute
    // and frees within 1 MB of stack; what it refuses fails with Oracle's error naming the limit.
    // The substitute's SQLite parser may refuse some shapes sooner, with the same error.
    void nestingLimit_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("outcomes"); // the rows, or the error's beginning
        const QString tooDeep = QStringLiteral("ORA-03095: expression level is too deep, maximum %1").arg(SqlNesting::Limit);
        const QString tooManyQueries = QStringLiteral("ORA-01778: maximum subquery nesting level exceeded, maximum %1").arg(SqlNesting::QueryLimit);
        const QString sqliteTooDeep = QStringLiteral("ORA-03095: expression level is too deep for the substitute server's SQLite");
        const int limit = SqlNesting::Limit;
        const int queries = SqlNesting::QueryLimit;
        struct Shape
        {
            const char* name;
            const char* head;
            const char* open; // repeated, once per step
            const char* middle;
            const char* close; // repeated, once per step
            const char* tail;
            int deepest; // steps of the deepest statement taken: the limit less the levels around them
            QStringList gives; // what that statement gives
            QString refusal;
        };
        const Shape shapes[] = {
            {"OR terms", "select 1 from dual where 1 = 0", " or 1 = 1", "", "", "", limit - 3, {QStringLiteral("1")}, tooDeep},
            {"AND terms", "select 1 from dual where 1 = 1", " and 1 = 1", "", "", "", limit - 3, {QStringLiteral("1")}, tooDeep},
            {"parentheses", "select ", "(", "1", ")", " from dual", limit - 2, {QStringLiteral("1")}, tooDeep},
            {"function calls", "select ", "nvl(", "1", ", 2)", " from dual", limit - 2, {QStringLiteral("1"), sqliteTooDeep}, tooDeep},
            {"CASE", "select ", "case when 1 = 1 then ", "1", " end", " from dual", limit - 3, {QStringLiteral("1"), sqliteTooDeep}, tooDeep},
            {"signs", "select ", "- ", "1", "", " from dual", limit - 2, {QStringLiteral("1"), sqliteTooDeep}, tooDeep},
            {"NOT", "select count(*) from dual where ", "not ", "1 = 1", "", "", limit - 3, {QStringLiteral("0"), sqliteTooDeep}, tooDeep},
            {"subtraction", "select 1", " - 1", "", "", " from dual", limit - 2, {QString::number(3 - limit), sqliteTooDeep}, tooDeep},
            {"concatenation", "select 'a'", " || 'a'", "", "", " from dual", limit - 2, {QString(limit - 1, QLatin1Char('a'))}, tooDeep},
            {"scalar subqueries", "select ", "(select ", "1", " from dual)", " from dual", queries - 1, {QStringLiteral("1"), sqliteTooDeep}, tooManyQueries},
            {"subqueries in FROM", "select * from ", "(select * from ", "dual", ")", "", queries - 1, {QStringLiteral("X"), sqliteTooDeep}, tooManyQueries},
        };
        auto statement = [](const Shape& shape, int steps) {
            return QLatin1String(shape.head) + QString::fromLatin1(shape.open).repeated(steps) + QLatin1String(shape.middle)
                + QString::fromLatin1(shape.close).repeated(steps) + QLatin1String(shape.tail);
        };
        for (const Shape& shape : shapes) {
            QTest::addRow("%s: deepest taken", shape.name) << statement(shape, shape.deepest) << shape.gives;
            QTest::addRow("%s: one step more", shape.name) << statement(shape, shape.deepest + 1) << QStringList{shape.refusal};
            QTest::addRow("%s: 10,000 steps", shape.name) << statement(shape, 10000) << QStringList{shape.refusal};
        }
    }

    void nestingLimit()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, outcomes);
        const QString seen = onWindowsStack([&] {
            {
                const SqlStatement statement = SqlParser::parse(sql);
                OracleTranslator(m_catalog, sql, SqliteForms::instance()).translateQuery(*statement.query);
                OracleTranslator(m_catalog, sql, PostgresForms::instance()).translateQuery(*statement.query);
            }
            return SubstituteFixture::rows(*m_session, sql);
        });
        const bool expected = std::any_of(outcomes.begin(), outcomes.end(), [&](const QString& o) {
            return seen == o || (o.startsWith(QLatin1String("ORA-")) && seen.startsWith(o));
        });
        QVERIFY2(expected, qPrintable(seen.left(300)));
    }

    void describesColumnsAsOracleDoes()
    {
        std::unique_ptr<DriverCursor> cursor = m_session->execute(QStringLiteral(
            "select e.codigo_empresa, e.razao_social, 'SIF ' || e.sif sif, e.cidade||'-'||e.uf localizacao, user usuario, "
            "sysdate \"Data\", decode(1, 1, 'Escala de Abate', 'Sintese de Desossa (Producao)') t, count(1) over () n, "
            "d.id_destino_abate from tarvo_fis.empresa e, tarvo_pec.destino_abate d where d.id_destino_abate(+) = e.codigo_empresa"), {});
        QStringList described;
        for (const ServerColumn& c : cursor->columns()) {
            const char* kind = c.kind == ServerColumn::Kind::Number ? "N" : c.kind == ServerColumn::Kind::Date ? "D" : "T";
            described << QStringLiteral("%1 %2(%3,%4,%5)%6").arg(c.name, QLatin1String(kind)).arg(c.precision).arg(c.scale).arg(c.size)
                             .arg(c.nullable ? QString() : QStringLiteral(" not null"));
        }
        QCOMPARE(described.join(QStringLiteral("; ")),
                 QStringLiteral("CODIGO_EMPRESA N(4,0,0) not null; RAZAO_SOCIAL T(0,0,40); SIF T(0,0,44); LOCALIZACAO T(0,0,33); "
                                "USUARIO T(0,0,30); Data D(0,0,0); T T(0,0,29); N N(0,-127,0); ID_DESTINO_ABATE N(0,-127,0)"));
    }

    void traceabilityFunctionsAgreeOnTheSameLot()
    {
        const QString row = SubstituteFixture::rows(*m_session, QStringLiteral(
            "select tarvo_pcp.pkg_parametros.FORMATA_COD_RASTREABILIDADE(1, 1234, to_date('28/02/2024','DD/MM/YYYY')), "
            "tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(1, '1234280224'), "
            "tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(null, null), "
            "tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(1, '12342802\u07C74') from dual"));
        const QString code = TraceabilityCode::format(1, 1234, QDate(2024, 2, 28)).toString();
        QVERIFY(QRegularExpression(QStringLiteral("^1234/28/02/24-01-3-\\d$")).match(code).hasMatch());
        // A stored text with another script's digit is no lot part: it comes back as it is.
        QCOMPARE(row, code + QLatin1Char('|') + code + QStringLiteral("|~|12342802\u07C74"));
    }
};

QTEST_GUILESS_MAIN(BridgeTest)
#include "tst_bridge.moc"
