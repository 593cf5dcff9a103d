// The companies a login may work with, held by the PostgreSQL server the test command started
// (scripts/pg-server.sh, the demo day of 2024-03-05; the demo login may work with companies 1
// and 2, not 3): a statement of the login's own reads no row of company 3, and the report
// window reports no company the login may not work with, whichever way it came to be in force.

#include "ConnectionParams.h"
#include "DBLookupComboBox.h"
#include "DateEdit.h"
#include "DeploymentSettings.h"
#include "LoadedModule.h"
#include "OffscreenPlatform.h"
#include "Person.h"
#include "PostgresAdmin.h"
#include "PostgresDialect.h"
#include "PreEmbarqueModule.h"
#include "PreEmbarqueReportData.h"
#include "PreviewSeen.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SubstituteFixture.h"
#include "TF_RControlePreEmbarque.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

QString pgDir()
{
    return qEnvironmentVariable("PREEMBARQUE_PG_DIR");
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// The connection text of the demo with another default company.
QByteArray connectText(const QString& defaultCompany)
{
    QString text = readFile(pgDir() + QStringLiteral("/demo/connect.txt"));
    text.replace(QRegularExpression(QStringLiteral("DEFAULT COMPANY=[^\r\n]*")), QStringLiteral("DEFAULT COMPANY=") + defaultCompany);
    return text.toLocal8Bit();
}


// A statement as the search dialogs send it: the developer's query in its marked sections.
QString searched(const QString& sql, const QString& where)
{
    return QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n)\n/* Clausula WHERE */\n") + where
        + QStringLiteral("\n/* Clausula ORDER BY */\n");
}

} // namespace

class PostgresRightsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScopedInteraction> m_ui;
    std::unique_ptr<LoadedModule> m_module;
    std::unique_ptr<PostgresAdmin> m_dba;

    QStringList errors() const { return m_ui->texts(ScopedInteraction::Box::Error); }

private Q_SLOTS:
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        if (pgDir().isEmpty())
            QSKIP("PREEMBARQUE_PG_DIR is not set: run through CTest, which starts the server first");
        m_dba = std::make_unique<PostgresAdmin>(QStringLiteral("rights-dba"));
        QCOMPARE(m_dba->run(QStringLiteral("SELECT 1")), QStringLiteral("1"));
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(pgDir() + QStringLiteral("/demo/preembarque.conf")));
    }

    void init()
    {
        m_ui = std::make_unique<ScopedInteraction>();
        m_module = std::make_unique<LoadedModule>(connectText(QStringLiteral("1")));
        QCOMPARE(QString::fromLocal8Bit(PreEmbarqueModule::lastError()), QString());
    }

    void cleanup()
    {
        m_module.reset();
        m_ui.reset();
    }

    // One row of each table that belongs to a company, found by the superuser: the login's own
    // statement finds it for companies 1 and 2, and not for company 3. Items and boxes have no
    // company of their own: they are their order's. And the whole table as the login reads it
    // holds as many rows as the superuser counts for the login's companies: none more, none less.
    void statementsReadOnlyTheLoginsCompanies_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rowOfCompany"); // the superuser's statement: a key of company %1
        QTest::addColumn<QString>("rowsOfLogin"); // the superuser's statement: the rows of login %1's companies
        const QString orders = QStringLiteral("\"TARVO_VEN\".\"PEDIDO\" p");
        const QString items = orders + QStringLiteral(" JOIN \"TARVO_VEN\".\"ITEM_PEDIDO\" ip USING (\"SEQUENCIAL_PEDIDO\")");
        const QString boxes = items + QStringLiteral(" JOIN \"TARVO_VEN\".\"ITEM_PEDIDO_LOTE\" il USING (\"SEQUENCIAL_ITEM_PEDIDO\")");
        const QString where = QStringLiteral(" WHERE p.\"CODIGO_EMPRESA\" = %1");
        const QString ofLogin = QStringLiteral(" WHERE p.\"CODIGO_EMPRESA\" IN (SELECT u.\"CODIGO_EMPRESA\" FROM \"TARVO\".\"USUARIO_EMPRESA\" u"
                                               " WHERE u.\"USUARIO\" = '%1')");
        QTest::newRow("orders") << "tarvo_ven.pedido" << "sequencial_pedido"
                                << "SELECT min(p.\"SEQUENCIAL_PEDIDO\") FROM " + orders + where
                                << "SELECT count(*) FROM " + orders + ofLogin;
        QTest::newRow("order items") << "tarvo_ven.item_pedido" << "sequencial_item_pedido"
                                     << "SELECT min(ip.\"SEQUENCIAL_ITEM_PEDIDO\") FROM " + items + where
                                     << "SELECT count(*) FROM " + items + ofLogin;
        QTest::newRow("boxes") << "tarvo_ven.item_pedido_lote" << "id_item_pedido_lote"
                               << "SELECT min(il.\"ID_ITEM_PEDIDO_LOTE\") FROM " + boxes + where
                               << "SELECT count(*) FROM " + boxes + ofLogin;
    }

    void statementsReadOnlyTheLoginsCompanies()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, rowOfCompany);
        QFETCH(QString, rowsOfLogin);
        Connection& c = *Global_Library->DBXConnection;
        for (int company : {1, 2, 3}) {
            const QString id = m_dba->run(rowOfCompany.arg(company));
            QVERIFY2(!id.startsWith(QLatin1String("error")), qPrintable(id));
            QVERIFY2(!id.isEmpty(), qPrintable(QStringLiteral("no row of company %1").arg(company)));
            const QString sql = searched(QStringLiteral("select %1 from %2").arg(key, table), QStringLiteral("WHERE \"%1\" = %2 ").arg(key.toUpper(), id));
            QCOMPARE(SubstituteFixture::rows(c, QStringLiteral("select count(*) from (%1)").arg(sql)), QLatin1String(company == 3 ? "0" : "1"));
        }
        // Nor by a company condition of its own.
        QCOMPARE(SubstituteFixture::rows(c, QStringLiteral("select count(*) from tarvo_ven.pedido p where p.codigo_empresa = 3")),
                 QStringLiteral("0"));
        const QString login = c.params().value(Connection::UserNameParam).toUpper();
        const QString expected = m_dba->run(rowsOfLogin.arg(login));
        QVERIFY2(!expected.startsWith(QLatin1String("error")) && expected.toInt() > 0, qPrintable(expected));
        QCOMPARE(SubstituteFixture::rows(c, QStringLiteral("select count(*) from %1").arg(table)), expected);
    }

    // Company 2's report read by a login that may work with company 2 only is the demo login's:
    // the labels of company 1 on company 2's boxes are there for it, and no row more or less.
    void aCompanysReportIsTheSameWhateverTheOtherRights()
    {
        const QString login = QStringLiteral("SO_EMPRESA_DOIS");
        const QString password = QStringLiteral("So-a-empresa-2");
        m_dba->run(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN CREATE ROLE \"%1\" LOGIN;"
                                  " END IF; END $$").arg(login));
        QCOMPARE(m_dba->run(QStringLiteral("ALTER ROLE \"%1\" PASSWORD '%2'").arg(login, password)), QString());
        QCOMPARE(m_dba->run(QStringLiteral("INSERT INTO \"TARVO\".\"USUARIO_EMPRESA\" VALUES ('%1', 2) ON CONFLICT DO NOTHING").arg(login)),
                 QString());
        auto other = std::make_unique<TGlobal_Library>();
        const auto removeLogin = qScopeGuard([&] {
            other.reset();
            m_dba->run(QStringLiteral("DELETE FROM \"TARVO\".\"USUARIO_EMPRESA\" WHERE \"USUARIO\" = '%1'").arg(login));
            m_dba->run(QStringLiteral("DROP ROLE \"%1\"").arg(login));
        });
        ConnectionParams params = Global_Library->DBXConnection->params();
        params.setValue(Connection::UserNameParam, login);
        params.setValue(Connection::PasswordParam, password);
        other->DBXConnection->setDriverName(Global_Library->DBXConnection->driverName());
        other->DBXConnection->setParams(params);

        auto reportOf = [](Connection& connection) {
            PreEmbarqueReportData data(&connection);
            data.bindReport(2.0, UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0)), 0.0, 0.0);
            data.loadReport();
            RowSet& rows = *data.cds_Relatorio;
            QStringList lines;
            for (rows.first(); !rows.eof(); rows.next()) {
                QStringList fields;
                for (int f = 0; f < rows.fieldCount(); ++f) {
                    if (rows.field(f).fieldName() != QLatin1String("USUARIO"))
                        fields << SubstituteFixture::render(rows.value(f));
                }
                lines << fields.join(QLatin1Char('|'));
            }
            return lines;
        };
        const QStringList demo = reportOf(*Global_Library->DBXConnection);
        QVERIFY(demo.size() > 10);
        QCOMPARE(reportOf(*other->DBXConnection), demo);
        QCOMPARE(SubstituteFixture::rows(*other->DBXConnection, QStringLiteral("select count(*) from tarvo_ven.pedido where codigo_empresa <> 2")),
                 QStringLiteral("0"));
    }

    // The company in force is one the login may not work with, or one no company has: the window
    // says so where the company would show, and Visualiza reports nothing but says it again. A
    // company chosen from the list then reports.
    void windowReportsOnlyTheLoginsCompanies_data()
    {
        QTest::addColumn<QString>("defaultCompany");
        QTest::addColumn<int>("setEmpresa"); // 0: none
        QTest::addColumn<QString>("message");
        const QString noRight = QStringLiteral("O usuário DEMO não pode trabalhar com a empresa 3.");
        QTest::newRow("the host's company, with SetEmpresa") << "1" << 3 << noRight;
        QTest::newRow("the default company of the connection") << "3" << 0 << noRight;
        QTest::newRow("no such company") << "1" << 99 << "A empresa 99 não está cadastrada.";
    }

    void windowReportsOnlyTheLoginsCompanies()
    {
        QFETCH(QString, defaultCompany);
        QFETCH(int, setEmpresa);
        QFETCH(QString, message);
        PreEmbarqueModule::synchronise(connectText(defaultCompany).constData());
        if (setEmpresa)
            Global_Library->SetEmpresa(setEmpresa);
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.DBLookupComboBoxEmpresa->currentText(), QString());
        QCOMPARE(form.L_Aguarde->text(), message + QStringLiteral(" Escolha uma empresa da lista."));
        form.cxDateEditData->setDate(QDate(2024, 3, 5));
        form.DBLookupComboBox1->setKeyValue(2);

        const PreviewSeen refused = PreviewSeen::clickVisualiza(*m_ui, form);
        QCOMPARE(errors(), QStringList{message});
        QVERIFY(!refused.opened);
        Person::switchAwayAndBack(&form);
        QTRY_VERIFY(form.DBLookupComboBoxEmpresa->hasFocus());

        m_ui->boxes.clear();
        Person::press(Qt::Key_Down);
        QVERIFY(!form.DBLookupComboBoxEmpresa->currentText().isEmpty());
        QCOMPARE(form.L_Aguarde->text(), QString());
        const PreviewSeen reported = PreviewSeen::clickVisualiza(*m_ui, form);
        QCOMPARE(errors(), QStringList());
        QVERIFY(reported.opened);
        QVERIFY(reported.pages > 0);
    }
};

QTEST_MAIN(PostgresRightsTest)
#include "tst_postgres_rights.moc"
