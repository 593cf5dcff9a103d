// The data layer: parameter lists, named parameters, type mapping, connections and their
// hooks, and in-memory row sets with their item-model adapter.

#include "Connection.h"
#include "ConversionError.h"
#include "DataSetProvider.h"
#include "DataSource.h"
#include "DatabaseError.h"
#include "ErrorOf.h"
#include "OracleCatalog.h"
#include "Query.h"
#include "RowSet.h"
#include "RowSetModel.h"
#include "SqlParameterScanner.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "TypeMapping.h"
#include "UtcDateTime.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

// Tests the data layer from connection text up to the item model and data source, against a
// substitute database filled once with five products. initTestCase() builds the shared chain of
// fixture, session, query and provider, and openProducts() opens a separate row set on it, so
// edits in one test stay out of the next. Tests that open, close or break a connection take their
// own from the fixture and leave the shared session alone. The text tests need no database but set
// the default locale. The metatype declaration lets a FieldType travel in a QVariant, as the test
// tables require.
Q_DECLARE_METATYPE(FieldType)

namespace {

// Two rules: enough to show order, bounds and the fall-back to the source type.
TypeMapping rules()
{
    // A rule reads: source type, lowest and highest precision, lowest and highest scale, target
    // type. NUMBER(2) fits both BCD rules and gets SByte because that one stands first; NUMBER(4)
    // fits only the second and becomes Int16; NUMBER(5) fits neither and stays BCD.
    return TypeMapping({
        {FieldType::FmtBCD, 0, 38, 1, 38, FieldType::Double},
        {FieldType::BCD, 0, 2, 0, 0, FieldType::SByte},
        {FieldType::BCD, 0, 4, 0, 0, FieldType::Int16},
    });
}

} // namespace


class DataLayerTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the provider and query go before the session they
    // use, and the session before the fixture. Keep this order when adding members.
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_session;

    Query m_products;
    DataSetProvider m_provider;

    // With the default packet of -1 the row set holds all five products right after opening; a
    // positive packet limits the first fetch to that many rows. Provider and packet size are set
    // before open(), which does the first fetch.
    std::unique_ptr<RowSet> openProducts(int packet = -1)
    {
        auto rows = std::make_unique<RowSet>();
        rows->setProvider(&m_provider);
        rows->setPacketRecords(packet);
        rows->open();
        return rows;
    }

private Q_SLOTS:
    // QtTest calls this once before the other slots. The steps build on each other: the fixture
    // gives the session, the session serves the query, and the query feeds the provider.
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        // The values are picked for the searches: mixed case, an accent, one null and three rows
        // of 'CCO'. Several tests count on exactly these rows in this order.
        m_fixture->db().exec(QStringLiteral(
            "INSERT INTO \"tarvo_ven.produto\" VALUES (10, 1, 'Picanha', 'CAIXA', 'CCO'), (20, 2, 'alcatra', 'CAIXA', NULL),"
            " (30, 3, 'Acém', 'SACO', 'SCO'), (40, 4, 'PICANHA FATIADA', 'CAIXA', 'CCO'), (50, 5, 'Cupim', 'CAIXA', 'CCO')"));
        m_session = m_fixture->session();
        // Set before any row set opens, since the tests expect the first column to be held as
        // Double.
        m_session->setTypeMapping(rules());
        m_products.setConnection(m_session.get());
        // The ordering fixes the record numbers the tests use: record 3 is product 30, record 5 is
        // product 50.
        m_products.setSql(QStringLiteral("select sequencial_produto, descricao, tipo_classificacao from tarvo_ven.produto order by sequencial_produto"));
        m_provider.setDataSet(&m_products);
    }

    void parameterText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Names are looked up without regard to case, and the CR of a CR LF pair does not end up
        // in the value.
        QTest::newRow("CR LF lines, name in other case") << "SERVER NAME=db\r\nUSER NAME=u" << "user name" << "u";
        // Only the first "=" splits the line; the later ones belong to the value, here "a=b=".
        QTest::newRow("value holding =") << "PASSWORD=a=b=" << "PASSWORD" << "a=b=";
        // The stored name is "SERVER NAME " with its blank, so looking up the name without it
        // finds nothing and gives an empty text.
        QTest::newRow("blank before = belongs to the name") << "SERVER NAME =db" << "SERVER NAME" << "";
        QTest::newRow("blanks of the value are kept") << "A= x " << "A" << " x ";
        QTest::newRow("first line wins") << "USER NAME=a\nuser name=b" << "USER NAME" << "a";
        QTest::newRow("CR alone separates") << "A=1\rB=2" << "B" << "2";
        QTest::newRow("line without =") << "A\nB=2" << "A" << "";
        QTest::newRow("missing name") << "A=1" << "B" << "";
    }

    void parameterText()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QCOMPARE(ConnectionParams::parse(text).value(name), value);
    }

    void namedParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        // :a and :A are one parameter, listed once in the spelling and place of its first use.
        QTest::newRow("a name twice is one parameter") << "select :a, :b from dual where :A = 1" << QStringList{"a", "b"};
        // Of the four colons followed by a name, only :k counts; the others stand in a literal, a
        // quoted name and two kinds of comment.
        QTest::newRow("literals, quoted names and comments") << "select ':x', \"y:z\" /* :c */ from t -- :d\n where k = :k" << QStringList{"k"};
        // The colon of ":=" starts no parameter.
        QTest::newRow("PL/SQL assignment") << "begin x := :v; end;" << QStringList{"v"};
    }

    void namedParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(SqlParameterScanner::names(sql), names);
    }

    void typeMapping_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<bool>("withRules");
        QTest::addColumn<FieldType>("type");
        QTest::newRow("decimal with fraction") << "NUMBER(12,3)" << true << FieldType::Double;
        QTest::newRow("first matching rule wins") << "NUMBER(2)" << true << FieldType::SByte;
        QTest::newRow("upper bound included") << "NUMBER(4)" << true << FieldType::Int16;
        QTest::newRow("past every bound: the source type") << "NUMBER(5)" << true << FieldType::BCD;
        QTest::newRow("unconstrained number") << "NUMBER" << true << FieldType::Double;
        QTest::newRow("date without a rule") << "DATE" << true << FieldType::DateTime;
        QTest::newRow("text") << "VARCHAR2(40)" << true << FieldType::String;
        QTest::newRow("no rules: decimal stays FmtBCD") << "NUMBER(12,3)" << false << FieldType::FmtBCD;
    }

    void typeMapping()
    {
        QFETCH(QString, declaration);
        QFETCH(bool, withRules);
        QFETCH(FieldType, type);
        const ServerColumn column = OracleCatalog::columnFromDeclaration(QStringLiteral("C"), declaration, false);
        // Comparing type names instead of enum values makes a failing row print readable text.
        QCOMPARE(fieldTypeName((withRules ? rules() : TypeMapping()).map(column)), fieldTypeName(type));
    }

    void connectRunsHooksAroundLogonAndOnFirstStatement()
    {
        auto c = m_fixture->connection();
        QStringList calls;
        c->setBeforeConnect([&](Connection&) { calls << QStringLiteral("before"); });
        c->setAfterConnect([&](Connection& self) {
            calls << QStringLiteral("after");
            // The hook runs a statement on the connection that is just opening. It must already
            // count as connected by then, or this statement would start another connect.
            self.execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + SubstituteFixture::RolePassword, {});
        });
        // A statement on a closed connection connects it first.
        QCOMPARE(SubstituteFixture::rows(*c, QStringLiteral("select count(*) from tarvo_ven.produto")), QStringLiteral("5"));
        // One entry each shows that the first statement connected once, and that the statement
        // inside the hook did not run the hooks again.
        QCOMPARE(calls, (QStringList{"before", "after"}));

        c->setParam(Connection::PasswordParam, SubstituteFixture::Password);
        QVERIFY2(c->isConnected(), "setting a parameter to its value keeps the connection");
        c->setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("2"));
        QVERIFY2(!c->isConnected(), "a changed parameter closes the connection");
        c->open();
        // Two calls from the first connect and two from reopening: the hooks stay set when the
        // connection closes.
        QCOMPARE(calls.size(), 4);
    }

    void failedAfterConnectLeavesTheConnectionOpen()
    {
        auto c = m_fixture->connection();
        // The logon has succeeded by the time this hook fails, so the error reaches the caller of
        // open() while the connection stays open. A caller that catches it still has an open
        // connection to deal with.
        c->setAfterConnect([](Connection& self) { self.execute(QStringLiteral("BEGIN TARVO.SET_NLS_PARAMETERS; END;"), {}); });
        QVERIFY(errorOf<DatabaseError>([&] { c->open(); }).contains(QLatin1String("ORA-01031")));
        QVERIFY(c->isConnected());
    }

    void failedLogonLeavesTheConnectionClosed()
    {
        auto c = m_fixture->connection();
        // Here the logon itself is refused, so unlike a failing hook it leaves nothing open.
        c->setParam(Connection::PasswordParam, QStringLiteral("errada"));
        QVERIFY(errorOf<DatabaseError>([&] { c->open(); }).contains(QLatin1String("ORA-01017")));
        QVERIFY(!c->isConnected());
    }

    void queryParameters()
    {
        Query q;
        q.setConnection(m_session.get());
        // With :p at 30, decode gives 30 and one product matches. With 0 it would give the column
        // itself, so all rows would match.
        q.setSql(QStringLiteral("select count(*) from tarvo_ven.produto where sequencial_produto = decode(:p, 0, sequencial_produto, :P)"));
        QCOMPARE(q.params().size(), size_t(1));
        q.setParamValue(QStringLiteral("P"), 30);
        // The whole number 30 is held as a Double, not as the int that was passed.
        QCOMPARE(q.paramValue(QStringLiteral("p")).userType(), int(QMetaType::Double));
        // New SQL text keeps the value of a parameter that is still named in it; :d is added
        // beside it.
        q.setSql(q.sql() + QStringLiteral(" and :d is not null"));
        QCOMPARE(q.paramValue(QStringLiteral("p")).toDouble(), 30.0);
        q.setParamValue(QStringLiteral("d"), QDate(2024, 3, 5));
        // A plain date is stored as a date and time, at midnight in UTC.
        QCOMPARE(q.paramValue(QStringLiteral("d")).toDateTime(), UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0)));
        std::unique_ptr<DriverCursor> cursor = q.openCursor();
        std::vector<QVariant> row;
        QVERIFY(cursor->fetch(row));
        QCOMPARE(row[0].toInt(), 1);
        QVERIFY(errorOf<DatabaseError>([&] { q.setParamValue(QStringLiteral("nada"), 1); }).contains(QLatin1String("Parameter [nada] not found")));

        q.setParamType(QStringLiteral("p"), Query::ParamType::Float);
        q.setParamValue(QStringLiteral("p"), QStringLiteral("12"));
        // Once the type is Float, a text that reads as a number is converted when set: "12"
        // becomes 12.0.
        QCOMPARE(q.paramValue(QStringLiteral("p")), QVariant(12.0));
        // An empty QVariant sets the parameter to null instead of failing the conversion, while a
        // text such as "doze" is refused.
        q.setParamValue(QStringLiteral("p"), QVariant());
        QVERIFY(q.paramValue(QStringLiteral("p")).isNull());
        QCOMPARE(errorOf<ConversionError>([&] { q.setParamValue(QStringLiteral("p"), QStringLiteral("doze")); }),
                 QStringLiteral("Could not convert variant of type (UnicodeString) into type (Double)"));
    }

    void rowSetFieldsAndCursor()
    {
        auto rows = openProducts();
        QCOMPARE(rows->fieldCount(), 3);
        // Field names come in upper case although the query writes them in lower case; lookups by
        // name accept either.
        QCOMPARE(rows->field(0).fieldName(), QStringLiteral("SEQUENCIAL_PRODUTO"));
        QCOMPARE(rows->field(0).dataType(), FieldType::Double);
        QVERIFY(rows->field(0).required());
        QCOMPARE(rows->field(1).dataType(), FieldType::String);
        QCOMPARE(rows->field(1).size(), 60);
        QVERIFY(!rows->field(1).required());
        QCOMPARE(rows->field(2).providerFlags(), ProviderFlags(pfInUpdate) | pfInWhere);

        QCOMPARE(rows->recordCount(), 5);
        QVERIFY(rows->bof());
        QCOMPARE(rows->value(QStringLiteral("descricao")).toString(), QStringLiteral("Picanha"));
        // Moving back from the first record is no error: the cursor stays and bof() remains true.
        rows->prior();
        QVERIFY(rows->bof());
        QStringList seen;
        for (rows->first(); !rows->eof(); rows->next())
            seen << rows->value(1).toString();
        QCOMPARE(seen.size(), 5);
        // The loop ends with eof() true, but the cursor still stands on the fifth record, not
        // behind it.
        QCOMPARE(rows->recNo(), 5);
        // Record numbers start at 1, unlike field indexes, so record 2 is product 20.
        rows->setRecNo(2);
        QCOMPARE(rows->value(0).toInt(), 20);
        QVERIFY(rows->value(2).isNull());
        rows->last();
        // last() sets eof() at once, without a further next().
        QVERIFY(rows->eof());
        QCOMPARE(rows->value(0).toInt(), 50);
    }

    void rowSetSearches()
    {
        auto rows = openProducts();
        // "picanha f" skips "Picanha" and finds "PICANHA FATIADA": the key need only match the
        // beginning, in any case.
        QVERIFY(rows->locate({QStringLiteral("DESCRICAO")}, {QStringLiteral("picanha f")}, RowSet::CaseInsensitive | RowSet::PartialKey));
        QCOMPARE(rows->value(0).toInt(), 40);
        // Without options the whole text must match in its exact case. A failed search leaves the
        // cursor where it was, on product 40.
        QVERIFY(!rows->locate({QStringLiteral("DESCRICAO")}, {QStringLiteral("picanha")}));
        QCOMPARE(rows->value(0).toInt(), 40);

        // The order compares character codes, so capitals come before small letters: Acém, Cupim,
        // PICANHA FATIADA, Picanha, alcatra.
        rows->setIndexFieldNames(QStringLiteral("DESCRICAO"));
        rows->first();
        QCOMPARE(rows->value(1).toString(), QStringLiteral("Acém"));
        // Finds the first record not below the key. No text starts with "D", so the next one in
        // order is taken and the result is still true.
        QVERIFY(rows->findNearest({QStringLiteral("D")}));
        QCOMPARE(rows->value(1).toString(), QStringLiteral("PICANHA FATIADA"));
        // A key above all records gives false but moves the cursor to the last one, unlike a
        // failed locate().
        QVERIFY(!rows->findNearest({QStringLiteral("zzz")}));
        QCOMPARE(rows->value(1).toString(), QStringLiteral("alcatra"));

        rows->setIndexFieldNames(QString());
        // The filter is asked about a row by number and must read it with valueAt(), not through
        // the cursor. Products 10, 40 and 50 pass; the null of product 20 reads as an empty text
        // and does not.
        rows->setFilter([](const RowSet& set, int row) { return set.valueAt(row, 2).toString() == QLatin1String("CCO"); });
        QCOMPARE(rows->recordCount(), 3);
        rows->clearFilter();
        QCOMPARE(rows->recordCount(), 5);
    }

    void rowSetEditsInMemory()
    {
        auto rows = openProducts();
        rows->setRecNo(3);
        // Values can be set only between edit() and post() or cancel(); otherwise the call throws
        // and the record is unchanged.
        QVERIFY(errorOf<DatabaseError>([&] { rows->setValue(1, QStringLiteral("x")); }).contains(QLatin1String("not in edit")));
        rows->edit();
        rows->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Acém moído"));
        QCOMPARE(rows->value(1).toString(), QStringLiteral("Acém moído"));
        rows->cancel();
        QCOMPARE(rows->value(1).toString(), QStringLiteral("Acém"));
        rows->edit();
        rows->setValue(1, QStringLiteral("Acém moído"));
        rows->post();
        // Leaves the record and returns, so the value is read from the stored row and not from the
        // edit in progress.
        rows->first();
        rows->setRecNo(3);
        QCOMPARE(rows->value(1).toString(), QStringLiteral("Acém moído"));
        // post() changes only the rows in memory: the database still holds the old text.
        QCOMPARE(SubstituteFixture::rows(*m_session, QStringLiteral("select descricao from tarvo_ven.produto where sequencial_produto = 30")),
                 QStringLiteral("Acém"));
    }

    void rowSetFetchesInPackets()
    {
        auto rows = openProducts(2);
        QCOMPARE(rows->recordCount(), 2);
        QVERIFY(!rows->allFetched());
        RowSetModel model(rows.get());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRICAO"));
        QVERIFY(model.canFetchMore(QModelIndex()));
        // The model fetches through the row set, so one call adds one packet: 2 rows become 4.
        model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), 4);
        rows->setRecNo(4);
        rows->next(); // moving past the fetched rows fetches the next packet
        QCOMPARE(rows->value(0).toInt(), 50);
        // The fetch was started by the row set's cursor, yet the model has the new row too. The
        // last packet holds one row, since 5 is not a multiple of 2.
        QCOMPARE(model.rowCount(), 5);
        rows->next();
        QVERIFY(rows->eof());
        QVERIFY(rows->allFetched());
        QVERIFY(!model.canFetchMore(QModelIndex()));
        QCOMPARE(model.data(model.index(4, 1)).toString(), QStringLiteral("Cupim"));

        // From here on the tester checks the model's signals and indexes, so closing and reopening
        // must announce rows properly and not just give the right counts.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows->close();
        QCOMPARE(model.rowCount(), 0);
        rows->open();
        // Compared with the row set and not with a fixed 2, so the check holds however many rows
        // are fetched after reopening.
        QCOMPARE(model.rowCount(), rows->recordCount());
        rows->fetchAll();
        QCOMPARE(model.rowCount(), 5);
    }

    // Texts as a data-aware edit shows and reads them, with "," for decimals.
    void fieldTexts_data()
    {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal") << FieldType::Double << QVariant(1234.5) << "1234,5";
        // Large numbers turn to exponent form, with a capital E and a plus sign.
        QTest::newRow("decimal, exponent") << FieldType::Double << QVariant(1e20) << "1E+20";
        QTest::newRow("BCD") << FieldType::BCD << QVariant(-0.25) << "-0,25";
        QTest::newRow("whole number") << FieldType::Int32 << QVariant(-42) << "-42";
        // A time of midnight is left out of the text, so midnight and a date without a time look
        // the same.
        QTest::newRow("date at midnight") << FieldType::DateTime << QVariant(UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0))) << "05/03/2024";
        QTest::newRow("date with time") << FieldType::DateTime << QVariant(UtcDateTime::of(QDate(2024, 3, 5), QTime(7, 8, 9))) << "05/03/2024 07:08:09";
        QTest::newRow("text") << FieldType::String << QVariant(QStringLiteral("11.222.333/0001-81")) << "11.222.333/0001-81";
        QTest::newRow("null") << FieldType::Double << QVariant() << "";
    }

    void fieldTexts()
    {
        QFETCH(FieldType, type);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // The default locale holds for the whole process and outlasts the test. Tests that need
        // the decimal comma set it themselves, so they also pass when run alone.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const Field field(QStringLiteral("F"), type, 0, false, 0);
        QCOMPARE(field.text(value), text);
        // The text must read back to the same value, so an empty text gives null again and not
        // zero.
        QCOMPARE(field.valueFromText(text), value);
    }

    void fieldTextsThatDoNotRead_data()
    {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("two separators") << FieldType::Double << "1,2,3" << "'1,2,3' is not a valid floating point value";
        // Grouping dots are refused, not skipped: "1.234,5" does not read as 1234.5.
        QTest::newRow("grouped") << FieldType::FmtBCD << "1.234,5" << "'1.234,5' is not a valid floating point value";
        QTest::newRow("decimal in a whole number") << FieldType::Int16 << "2,5" << "'2,5' is not a valid integer value";
        QTest::newRow("no such day") << FieldType::DateTime << "31/02/2024" << "'31/02/2024' is not a valid date";
        // The message depends on the form of the text: with a time part it speaks of a date and
        // time, without one only of a date.
        QTest::newRow("no such hour") << FieldType::DateTime << "05/03/2024 25:00" << "'05/03/2024 25:00' is not a valid date and time";
    }

    void fieldTextsThatDoNotRead()
    {
        QFETCH(FieldType, type);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const Field field(QStringLiteral("F"), type, 0, false, 0);
        try {
            field.valueFromText(text);
            QFAIL("no error");
        } catch (const ConversionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void fieldsTakeTheCharactersOfTheirType()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Returns those of the eleven sample characters that the field accepts, in their order, so
        // one comparison shows both what is let in and what is kept out.
        const auto accepted = [](FieldType type) {
            const Field field(QStringLiteral("F"), type, 0, false, 0);
            QString chars;
            for (const QChar c : QStringLiteral("09+-,.eEa/ "))
                if (field.isValidChar(c))
                    chars += c;
            return chars;
        };
        QCOMPARE(accepted(FieldType::String), QStringLiteral("09+-,.eEa/ "));
        // Date fields take any of the sample characters while typing; a wrong date is refused only
        // when the text is read.
        QCOMPARE(accepted(FieldType::DateTime), QStringLiteral("09+-,.eEa/ "));
        QCOMPARE(accepted(FieldType::Int32), QStringLiteral("09+-"));
        QCOMPARE(accepted(FieldType::FmtBCD), QStringLiteral("09+-,"));
        // Only Double takes the exponent letters. The numeric types refuse the dot, because the
        // locale's separator is the comma.
        QCOMPARE(accepted(FieldType::Double), QStringLiteral("09+-,eE"));
    }

    void valuesSetAreHeldAsTheFieldsType()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        auto rows = openProducts();
        rows->edit();
        rows->setValue(0, QStringLiteral("12,5"));
        QCOMPARE(rows->value(0), QVariant(12.5));
        try {
            rows->setValue(0, QStringLiteral("doze"));
            QFAIL("no error");
        } catch (const ConversionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Could not convert variant of type (UnicodeString) into type (Double)"));
        }
        // A refused value leaves the earlier one in place, and the record stays usable.
        QCOMPARE(rows->value(0), QVariant(12.5));
        // Conversion also runs the other way: the number 7.0 in a text field is held as "7",
        // without decimals.
        rows->setValue(1, 7.0);
        QCOMPARE(rows->value(1), QVariant(QStringLiteral("7")));
    }

    // The edit command of a data source, and the writers a post runs first.
    void dataSourceEditsAndPostsThroughItsWriters()
    {
        DataSource source;
        QCOMPARE(source.state(), RowSet::State::Inactive);
        source.edit(); // nothing to edit: nothing happens
        auto rows = openProducts();
        // The spies are connected before the data set is attached, so they also catch the signals
        // that attaching sends.
        QSignalSpy states(&source, &DataSource::stateChanged);
        QSignalSpy data(&source, &DataSource::dataChanged);
        source.setDataSet(rows.get());
        QCOMPARE(source.state(), RowSet::State::Browse);
        // An argument of -1 stands for the whole record; a single changed field gives its index,
        // as the 1 after setValue() below.
        QCOMPARE(data.takeLast().at(0).toInt(), -1);

        // With automatic editing off, the source's edit() does nothing and the row set stays in
        // Browse.
        source.setAutoEdit(false);
        source.edit();
        QCOMPARE(source.state(), RowSet::State::Browse);
        source.setAutoEdit(true);
        source.edit();
        QCOMPARE(source.state(), RowSet::State::Edit);
        rows->setValue(1, QStringLiteral("Fraldinha"));
        QCOMPARE(data.takeLast().at(0).toInt(), 1);

        QObject writer;
        bool refuse = true;
        // Writers run at the start of post(), while the record can still be changed. One that
        // throws stops the post: the error reaches the caller and the row set stays in Edit, so
        // the post can be tried again.
        source.addRecordWriter(&writer, [&] {
            if (refuse)
                throw ConversionError(QStringLiteral("'x' is not a valid integer value"));
            rows->setValue(2, QStringLiteral("XYZ"));
        });
        QVERIFY(!errorOf<ConversionError>([&] { rows->post(); }).isEmpty());
        QCOMPARE(rows->state(), RowSet::State::Edit);
        refuse = false;
        // Cleared so that the check below counts only signals sent by the successful post.
        states.clear();
        rows->post();
        QCOMPARE(rows->state(), RowSet::State::Browse);
        QVERIFY(!states.isEmpty());
        QCOMPARE(rows->value(1).toString(), QStringLiteral("Fraldinha"));
        // The writer's value is saved by the same post as "Fraldinha", which was set before the
        // refused attempt and outlived it.
        QCOMPARE(rows->value(2).toString(), QStringLiteral("XYZ"));

        data.clear();
        rows->next();
        // Moving to another record sends exactly one signal, for the whole record and not one for
        // each field.
        QCOMPARE(data.count(), 1);
        QCOMPARE(data.at(0).at(0).toInt(), -1);
    }
};

// No GUI application is needed even for RowSetModel, since item models belong to QtCore.
QTEST_GUILESS_MAIN(DataLayerTest)
#include "tst_data_layer.moc"
