// The vocabulary the search dialogs share: operator entries and their predicates, case modes,
// marked query sections and the word search as line editing, the column-list rule, caption
// extraction and the local search over loaded rows.

#include "ColumnList.h"
#include "DataSetProvider.h"
#include "DatabaseError.h"
#include "LocalSearch.h"
#include "Query.h"
#include "QueryCaptions.h"
#include "QuerySections.h"
#include "RowSet.h"
#include "SearchCase.h"
#include "SearchOperators.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "WindowsStack.h"
#include "pgStyle.h"

#include <QtTest>

Q_DECLARE_METATYPE(SearchCase::Mode)

class SearchVocabularyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operatorEntries()
    {
        QCOMPARE(SearchOperators::entries(),
                 (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
        QCOMPARE(int(pgSingle), 0);
        QCOMPARE(int(pgWordSearch), 1);
    }

    void predicado_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("predicate");
        QTest::newRow("Contendo") << "Contendo" << "ABC" << "LIKE '%ABC%' ";
        QTest::newRow("Iniciado") << "Iniciado" << "ABC" << "LIKE 'ABC%' ";
        QTest::newRow("Finalizado") << "Finalizado" << "ABC" << "LIKE '%ABC' ";
        QTest::newRow("=") << "=" << "ABC" << "= 'ABC' ";
        QTest::newRow("<") << "<" << "5" << "< '5' ";
        QTest::newRow("<=") << "<=" << "5" << "<= '5' ";
        QTest::newRow(">") << ">" << "5" << "> '5' ";
        QTest::newRow(">=") << ">=" << "5" << ">= '5' ";
        QTest::newRow("<>") << "<>" << "5" << "<> '5' ";
        QTest::newRow("quotes doubled") << "Contendo" << "D'AVILA 'X'" << "LIKE '%D''AVILA ''X''%' ";
        QTest::newRow("blanks and control characters trimmed") << "=" << " \t ABC D\r\n" << "= 'ABC D' ";
        QTest::newRow("pattern signs kept") << "Iniciado" << "50%_A" << "LIKE '50%_A%' ";
        QTest::newRow("empty text") << "Contendo" << "" << "LIKE '%%' ";
        QTest::newRow("empty text with =") << "=" << "  " << "= '' ";
        QTest::newRow("entries compare exactly") << "contendo" << "A" << "contendo 'A' ";
    }

    void predicado()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(QString, predicate);
        QCOMPARE(SearchOperators::Predicado(entry, text), predicate);
    }

    void caseModes_data()
    {
        QTest::addColumn<SearchCase::Mode>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::newRow("Maiúsculas") << SearchCase::Maiusculas << "AÇÃO AçãO ABC_1" << "Upper(\"Nome\")";
        QTest::newRow("Minúsculas") << SearchCase::Minusculas << "aÇÃo ação abc_1" << "Lower(\"Nome\")";
        QTest::newRow("Idêntico") << SearchCase::Identico << "AÇÃo ação Abc_1" << "\"Nome\"";
    }

    void caseModes()
    {
        QFETCH(SearchCase::Mode, mode);
        QFETCH(QString, text);
        QFETCH(QString, column);
        QCOMPARE(SearchCase::text(mode, QStringLiteral("AÇÃo ação Abc_1")), text);
        QCOMPARE(SearchCase::column(mode, QStringLiteral("Nome")), column);
    }

    void markerLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("where");
        QTest::addColumn<int>("orderBy");
        QTest::newRow("layout") << QuerySections::layout(QStringLiteral("select 1 from dual")) << 3 << 4;
        QTest::newRow("the last line holding the marker")
            << QStringList{"/* Clausula WHERE */ in the caller's text", "x", "-- /* Clausula WHERE */", "/* Clausula ORDER BY */"} << 2 << 3;
        QTest::newRow("no marker: the first line") << QStringList{"select 1", "from dual"} << 0 << 0;
    }

    void markerLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, where);
        QFETCH(int, orderBy);
        QCOMPARE(QuerySections::markerLine(lines, QuerySections::WhereMarker), where);
        QCOMPARE(QuerySections::markerLine(lines, QuerySections::OrderByMarker), orderBy);
    }

    void sectionEditing()
    {
        const QString sql = QStringLiteral("select nome \"Nome\"\nfrom t");
        QStringList lines = QuerySections::layout(sql, QStringLiteral(" Nome "));
        QCOMPARE(lines, (QStringList{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Nome\""}));

        QuerySections::search(lines, SearchCase::Maiusculas, QStringLiteral("Nome"), QStringLiteral("Contendo"), QStringLiteral("abc"));
        QCOMPARE(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Nome\") LIKE '%ABC%' ", "/* Clausula ORDER BY */",
                                           "ORDER BY \"Nome\""}));

        QuerySections::search(lines, SearchCase::Identico, QStringLiteral("Nome"), QStringLiteral("="), QStringLiteral("it's"));
        QCOMPARE(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE \"Nome\" = 'it''s' ", "/* Clausula ORDER BY */",
                                           "ORDER BY \"Nome\""}));

        QuerySections::setOrderBy(lines, QStringLiteral("\"A\" ASC, \"B\" ASC"));
        QCOMPARE(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE \"Nome\" = 'it''s' ", "/* Clausula ORDER BY */",
                                           "ORDER BY \"A\" ASC, \"B\" ASC"}));

        QuerySections::setOrderBy(lines, QString());
        QCOMPARE(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE \"Nome\" = 'it''s' ", "/* Clausula ORDER BY */"}));

        QuerySections::search(lines, SearchCase::Minusculas, QStringLiteral("Nome"), QStringLiteral("Iniciado"), QStringLiteral("X"));
        QCOMPARE(QuerySections::text(lines),
                 QStringLiteral("SELECT * FROM (\nselect nome \"Nome\"\nfrom t\n)\n/* Clausula WHERE */\nWHERE Lower(\"Nome\") LIKE 'x%' \n"
                                "/* Clausula ORDER BY */"));

        QCOMPARE(QuerySections::layout(sql, QString(), QStringLiteral("SELECT T.*  FROM ("), QStringLiteral(") T ")),
                 (QStringList{"SELECT T.*  FROM (", sql, ") T ", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    }

    void columnList_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selected");
        const QStringList plain{"Código", "Nome", "Cidade"};
        QTest::newRow("default selected") << plain << 2 << plain << 1;
        QTest::newRow("out of range: none") << plain << 4 << plain << -1;
        QTest::newRow("zero: none") << plain << 0 << plain << -1;
        QTest::newRow("ROWID before the default counts") << QStringList{"ROWID", "Código", "Nome"} << 3 << QStringList{"Código", "Nome"} << 1;
        QTest::newRow("ROWID after the default") << QStringList{"Código", "Nome", "RowId"} << 2 << QStringList{"Código", "Nome"} << 1;
        QTest::newRow("the default on ROWID: none") << QStringList{"Código", "rowid"} << 2 << QStringList{"Código"} << -1;
        QTest::newRow("only the last ROWID goes") << QStringList{"ROWID", "A", "ROWID"} << 1 << QStringList{"ROWID", "A"} << 0;
    }

    void columnList()
    {
        QFETCH(QStringList, names);
        QFETCH(int, defaultField);
        QFETCH(QStringList, entries);
        QFETCH(int, selected);
        const ColumnList::Result r = ColumnList::build(names, defaultField);
        QCOMPARE(r.entries, entries);
        QCOMPARE(r.selected, selected);
        // Each entry still names its own column among the names.
        for (int e = 0; e < r.entries.size(); ++e)
            QCOMPARE(names.at(r.namePosition(e)), r.entries.at(e));
    }

    void extraiCampos_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("select");
        QTest::newRow("two captions") << "select codigo \"Código\", descricao \"Descrição\" from produto"
                                      << QStringList{"Código", "Descrição"} << "select codigo , descricao  from produto";
        QTest::newRow("a caption inside an earlier one is its own")
            << "select a \"Descrição Resumida\", b \"Descrição\", c \"Preço\" from t" << QStringList{"Descrição Resumida", "Descrição", "Preço"}
            << "select a , b , c  from t";
        QTest::newRow("an equal caption once, every occurrence removed")
            << "select a \"X\", b \"X\" from t" << QStringList{"X"} << "select a , b  from t";
        QTest::newRow("no captions") << "select * from t" << QStringList{} << "select * from t";
        QTest::newRow("closing quote last") << "select a \"Fim\"" << QStringList{"Fim"} << "select a ";
        QTest::newRow("the last character never joins a name") << "select a \"Aberto" << QStringList{"Abert"} << "select a \"Aberto";
        QTest::newRow("line breaks kept") << "select a \"A\"\nfrom t" << QStringList{"A"} << "select a \nfrom t";
    }

    void extraiCampos()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, captions);
        QFETCH(QString, select);
        const QueryCaptions::Result r = QueryCaptions::ExtraiCampos(sql);
        QCOMPARE(r.Campos, captions);
        QCOMPARE(r.Select, select);
    }

    // A search text, however deep it reads as SQL, is one literal of the statement: the search
    // runs within a Windows thread's stack and finds nothing. A caller's query nested past the
    // bridge's limit is refused with the limit's error, not the end of the program.
    void deepSearches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome");
        const QString query = QStringLiteral("select descricao \"Nome\" from tarvo_ven.produto");
        QTest::newRow("10,000 parentheses typed") << query << QString(10000, QLatin1Char('(')) << "";
        QTest::newRow("10,000 OR terms typed") << query << QStringLiteral("x' or 'a' = 'a").repeated(10000) << "";
        QTest::newRow("10,000 nested calls typed") << query << QStringLiteral("upper(").repeated(10000) << "";
        QTest::newRow("a plain search") << query << "HI" << "CHINA";
        QTest::newRow("a caller's query nested 10,000 deep")
            << QStringLiteral("select ") + QString(10000, QLatin1Char('(')) + QStringLiteral("descricao") + QString(10000, QLatin1Char(')'))
                   + QStringLiteral(" \"Nome\" from tarvo_ven.produto")
            << "HI" << "ORA-03095: expression level is too deep, maximum";
    }

    void deepSearches()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        SubstituteFixture fixture;
        fixture.db().exec(QStringLiteral("INSERT INTO \"tarvo_ven.produto\" VALUES (1, 1, 'CHINA', 'CAIXA', 'CCO')"));
        QStringList lines = QuerySections::layout(query);
        QuerySections::search(lines, SearchCase::Maiusculas, QStringLiteral("Nome"), QStringLiteral("Contendo"), text);
        const QString seen = onWindowsStack([&] {
            const std::unique_ptr<Connection> session = fixture.session();
            return SubstituteFixture::rows(*session, QuerySections::text(lines));
        });
        if (outcome.startsWith(QLatin1String("ORA-")))
            QVERIFY2(seen.startsWith(outcome), qPrintable(seen.left(300)));
        else
            QCOMPARE(seen, outcome);
    }

    void localSearch_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ids");
        QTest::newRow("text Contendo") << 1 << "Contendo" << "HI" << "1";
        QTest::newRow("the column is not case-converted") << 1 << "Contendo" << "CHILE" << "";
        QTest::newRow("text Finalizado") << 1 << "Finalizado" << "le" << "2";
        QTest::newRow("text >") << 1 << ">" << "D" << "3";
        QTest::newRow("empty text: no filter") << 1 << "=" << "" << "1,2,3,15";
        QTest::newRow("numeric with LIKE: equal as a number") << 0 << "Iniciado" << "1" << "1";
        QTest::newRow("numeric with LIKE, two digits") << 0 << "Contendo" << "15" << "15";
        QTest::newRow("numeric with LIKE, not a number") << 0 << "Contendo" << "1a" << "";
        QTest::newRow("numeric >=") << 0 << ">=" << "3" << "3,15";
        QTest::newRow("numeric =, not a number") << 0 << "=" << "x" << "";
    }

    void localSearch()
    {
        QFETCH(int, field);
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(QString, ids);
        SubstituteFixture fixture;
        fixture.db().exec(QStringLiteral("INSERT INTO \"tarvo_ven.produto\" VALUES (1, 1, 'CHINA', 'CAIXA', 'CCO'),"
                                         " (2, 2, 'Chile', 'CAIXA', 'CCO'), (3, 3, 'HONG KONG', 'SACO', 'SCO'), (15, 5, NULL, 'CAIXA', 'SCO')"));
        auto session = fixture.session();
        Query query;
        query.setConnection(session.get());
        query.setSql(QStringLiteral("select sequencial_produto, descricao from tarvo_ven.produto order by 1"));
        DataSetProvider provider;
        provider.setDataSet(&query);
        RowSet rows;
        rows.setProvider(&provider);
        rows.open();
        rows.setFilter(LocalSearch::filter(rows, field, entry, text));
        QStringList kept;
        for (int r = 0; r < rows.recordCount(); ++r)
            kept << QString::number(rows.valueAt(r, 0).toInt());
        QCOMPARE(kept.join(QLatin1Char(',')), ids);
        bool refused = false;
        try {
            LocalSearch::filter(rows, 2, entry, QStringLiteral("x"));
        } catch (const DatabaseError& e) {
            refused = e.text() == QLatin1String("List index out of bounds (2)");
        }
        QVERIFY2(refused, "a position past the last field");
    }
};

QTEST_GUILESS_MAIN(SearchVocabularyTest)
#include "tst_search_vocabulary.moc"
