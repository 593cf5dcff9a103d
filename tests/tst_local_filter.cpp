// The row set's local filter expression: text, numeric and date fields, LIKE patterns, nulls,
// literals that are not of the field's kind, and the expressions it refuses.

#include "DataSetProvider.h"
#include "DatabaseError.h"
#include "FilterExpression.h"
#include "Query.h"
#include "RowSet.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "WindowsStack.h"

#include <QLocale>
#include <QtTest>

class LocalFilterTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;
    Query m_query;
    DataSetProvider m_provider;
    RowSet m_rows;

    // The first column of the rows the filter keeps, joined by ",".
    QString kept(const QString& expression)
    {
        m_rows.setFilter(FilterExpression::parse(expression).bind(m_rows));
        QStringList ids;
        for (int r = 0; r < m_rows.recordCount(); ++r)
            ids << QString::number(m_rows.valueAt(r, 0).toInt());
        m_rows.clearFilter();
        return ids.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().exec(QStringLiteral(R"SQL(
INSERT INTO "tarvo_ven.produto" VALUES (1, 1, 'CHINA', 'CAIXA', 'CCO'), (2, 2, 'Chile', 'CAIXA', 'CCO'),
  (3, 3, 'HONG KONG', 'SACO', 'SCO'), (4, 4, NULL, 'CAIXA', 'SCO'), (15, 5, 'O''BRIEN', 'CAIXA', 'SCO'),
  (25, 6, '50% OFF', 'CAIXA', 'SCO');
INSERT INTO "tarvo_ven.pedido" VALUES (1, 1, '2024-03-01 00:00:00');
INSERT INTO "tarvo_ven.item_pedido" VALUES (1, 1, NULL, NULL);
INSERT INTO "tarvo_ven.item_pedido_lote" VALUES (1, 1, 1, '2024-03-01 00:00:00', 7.5), (2, 1, 2, '2024-03-01 10:30:00', 12),
  (3, 1, 3, '2024-03-02 00:00:00', NULL), (4, 1, 4, NULL, 112.25);
)SQL"));
        m_session = m_fixture->session();
        m_query.setConnection(m_session.get());
        m_provider.setDataSet(&m_query);
        m_rows.setProvider(&m_provider);
    }

    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void keepsTheMatchingRows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("ids");
        const QString products = QStringLiteral("select sequencial_produto, descricao from tarvo_ven.produto order by 1");
        const QString lots = QStringLiteral("select id_item_pedido_lote, peso, data_producao from tarvo_ven.item_pedido_lote order by 1");
        QTest::newRow("LIKE prefix, case counts") << products << "DESCRICAO LIKE 'CH%'" << "1";
        QTest::newRow("LIKE infix") << products << "DESCRICAO LIKE '%I%'" << "1,15";
        QTest::newRow("LIKE suffix") << products << "DESCRICAO LIKE '%ONG'" << "3";
        QTest::newRow("LIKE exact text") << products << "DESCRICAO LIKE 'Chile'" << "2";
        QTest::newRow("underscore is one character") << products << "DESCRICAO LIKE 'C_I%'" << "1";
        QTest::newRow("percent and underscore inside") << products << "DESCRICAO LIKE '%O_G%O%'" << "3";
        QTest::newRow("a doubled quote in the literal") << products << "DESCRICAO LIKE '%''%'" << "15";
        QTest::newRow("a typed percent sign is a pattern sign") << products << "DESCRICAO LIKE '50%'" << "25";
        QTest::newRow("a lone percent keeps every non-null") << products << "DESCRICAO LIKE '%%'" << "1,2,3,15,25";
        QTest::newRow("equal text") << products << "DESCRICAO = 'Chile'" << "2";
        QTest::newRow("different text skips null") << products << "DESCRICAO <> 'Chile'" << "1,3,15,25";
        QTest::newRow("text order") << products << "DESCRICAO < 'D'" << "1,2,25";
        QTest::newRow("text order inclusive") << products << "descricao >= 'HONG KONG'" << "3,15";
        QTest::newRow("field in brackets") << products << "[DESCRICAO]='CHINA'" << "1";
        QTest::newRow("number equal") << products << "SEQUENCIAL_PRODUTO = '15'" << "15";
        QTest::newRow("numbers compare as numbers") << products << "SEQUENCIAL_PRODUTO > '2'" << "3,4,15,25";
        QTest::newRow("numbers at most") << products << "SEQUENCIAL_PRODUTO <= ' 3 '" << "1,2,3";
        QTest::newRow("not a number keeps nothing") << products << "SEQUENCIAL_PRODUTO = 'abc'" << "";
        QTest::newRow("LIKE on a number matches its text") << products << "SEQUENCIAL_PRODUTO LIKE '%5'" << "15,25";
        QTest::newRow("decimal comma of the process") << lots << "PESO = '7,5'" << "1";
        QTest::newRow("decimal point is not a number here") << lots << "PESO = '7.5'" << "";
        QTest::newRow("group separators are refused") << lots << "PESO > '1.000'" << "";
        QTest::newRow("null number never matches") << lots << "PESO <> '12'" << "1,4";
        QTest::newRow("date equal at midnight") << lots << "DATA_PRODUCAO = '01/03/2024'" << "1";
        QTest::newRow("date with its time") << lots << "DATA_PRODUCAO = '01/03/2024 10:30'" << "2";
        QTest::newRow("date order") << lots << "DATA_PRODUCAO > '01/03/2024'" << "2,3";
        QTest::newRow("not a date keeps nothing") << lots << "DATA_PRODUCAO = '2024-03-01'" << "";
        QTest::newRow("LIKE on a date matches its text") << lots << "DATA_PRODUCAO LIKE '02/03%'" << "3";
    }

    void keepsTheMatchingRows()
    {
        QFETCH(QString, from);
        QFETCH(QString, expression);
        QFETCH(QString, ids);
        m_query.setSql(from);
        m_rows.open();
        QCOMPARE(kept(expression), ids);
    }

    // Texts are judged once per distinct value; a reopen numbers the values anew.
    void aFilterKeptAcrossAReopenJudgesTheNewRows()
    {
        m_query.setSql(QStringLiteral("select sequencial_produto, descricao from tarvo_ven.produto order by 1"));
        m_rows.open();
        m_rows.setFilter(FilterExpression::parse(QStringLiteral("DESCRICAO LIKE 'CH%'")).bind(m_rows));
        QCOMPARE(m_rows.recordCount(), 1);
        m_query.setSql(QStringLiteral("select sequencial_produto, descricao from tarvo_ven.produto order by 1 desc"));
        m_rows.open();
        QCOMPARE(m_rows.recordCount(), 1);
        QCOMPARE(m_rows.value(1).toString(), QStringLiteral("CHINA"));
        m_rows.clearFilter();
    }

    void refusesMalformedExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        QTest::newRow("no operator") << "DESCRICAO 'x'" << "operator expected";
        QTest::newRow("no literal") << "DESCRICAO = x" << "string literal expected";
        QTest::newRow("open literal") << "DESCRICAO = 'x" << "string literal not terminated";
        QTest::newRow("text after the literal") << "DESCRICAO = 'x' AND" << "unexpected text";
        QTest::newRow("no field") << " = 'x'" << "field name expected";
        QTest::newRow("open bracket") << "[DESCRICAO = 'x'" << "not closed";
        QTest::newRow("unknown field") << "NADA = 'x'" << "Field 'NADA' not found";
    }

    void refusesMalformedExpressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        m_query.setSql(QStringLiteral("select sequencial_produto, descricao from tarvo_ven.produto"));
        m_rows.open();
        try {
            m_rows.setFilter(FilterExpression::parse(expression).bind(m_rows));
            QFAIL("accepted");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
    }

    // The expression is one comparison, read without recursion: text that nests deep as SQL is
    // refused or kept as a literal within a Windows thread's stack.
    void deepText_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("outcome"); // the rows kept, or the error's text
        QTest::newRow("10,000 parentheses around the comparison")
            << QString(10000, QLatin1Char('(')) + QStringLiteral("DESCRICAO = 'x'") + QString(10000, QLatin1Char(')'))
            << "Filter expression \"" + QString(10000, QLatin1Char('(')) + "DESCRICAO = 'x'";
        QTest::newRow("10,000 OR terms") << QStringLiteral("DESCRICAO = 'CHINA'") + QStringLiteral(" OR DESCRICAO = 'x'").repeated(10000)
                                         << "Filter expression";
        QTest::newRow("a literal of 10,000 parentheses") << "DESCRICAO LIKE '%" + QString(10000, QLatin1Char('(')) + "%'" << "";
        QTest::newRow("a literal of 10,000 quotes") << "DESCRICAO > '" + QString(20000, QLatin1Char('\'')) + "'" << "1,2,3,15,25";
    }

    void deepText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, outcome);
        m_query.setSql(QStringLiteral("select sequencial_produto, descricao from tarvo_ven.produto order by 1"));
        m_rows.open();
        const QString seen = onWindowsStack([&] { return kept(expression); });
        if (outcome.startsWith(QLatin1String("Filter expression")))
            QVERIFY2(seen.startsWith(outcome), qPrintable(seen.left(200)));
        else
            QCOMPARE(seen, outcome);
    }

    void quotedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "DESCRICAO" << "DESCRICAO";
        QTest::newRow("blank") << "NOME COMPLETO" << "[NOME COMPLETO]";
        QTest::newRow("operator sign") << "A<B" << "[A<B]";
    }

    void quotedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QCOMPARE(FilterExpression::quotedName(name), quoted);
        const FilterExpression e = FilterExpression::parse(FilterExpression::quotedName(name) + QStringLiteral(" LIKE 'x'"));
        QCOMPARE(e.fieldName(), name);
        QCOMPARE(e.op(), FilterExpression::Operator::Like);
    }
};

QTEST_GUILESS_MAIN(LocalFilterTest)
#include "tst_local_filter.moc"
