// The session as the host drives it: the connection text, the session set-up seen in the
// substitute server's statement trace, the company in force, the second connection, the clock
// and the main connection's type mapping.

#include "Connection.h"
#include "DataSetProvider.h"
#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "ErrorOf.h"
#include "PreEmbarqueModule.h"
#include "Query.h"
#include "RowSet.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SubstituteServer.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include <QtTest>

Q_DECLARE_METATYPE(FieldType)

namespace {

const QString SetRole = QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ********");
const QString SetNls = QStringLiteral("BEGIN TARVO.SET_NLS_PARAMETERS; END;");
QString setEmpresa(const QString& value)
{
    return QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END; [empresa=%1]").arg(value);
}

// Records what the substitute server receives.
struct Trace
{
    QStringList statements;
    Trace()
    {
        SubstituteServer::setTraceSink([this](const QString&, const QString& sql, const BindList& binds) {
            QStringList b;
            for (const auto& bind : binds)
                b << bind.first + QLatin1Char('=') + bind.second.toString();
            statements << sql + (b.isEmpty() ? QString() : QStringLiteral(" [") + b.join(QLatin1Char(',')) + QLatin1Char(']'));
        });
    }
    ~Trace() { SubstituteServer::setTraceSink(nullptr); }
};

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;

    // DBSyncXE's work, as the export does it; the error text, or empty.
    static QString sync(const QByteArray& text)
    {
        PreEmbarqueModule::run([&] { PreEmbarqueModule::synchronise(text.isNull() ? nullptr : text.constData()); });
        return QString::fromLocal8Bit(PreEmbarqueModule::lastError());
    }

    static double empresaInForce() { return GetEmpresaPadrao().toDouble(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().exec(QStringLiteral("INSERT INTO \"tarvo_fis.empresa\" VALUES (1, 'UM', 'X', 'MS', 1)"));
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_fixture->settingsFile()));
    }

    void init()
    {
        m_fixture->db().setClockOffset(0);
        PreEmbarqueModule::load();
    }

    void cleanup()
    {
        PreEmbarqueModule::unload();
        QVERIFY(!Global_Library);
    }

    void setUpRunsInOrderWithItsBindings_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("bound");
        QTest::newRow("company 2") << "2" << "2";
        QTest::newRow("decimal text") << "1.5" << "1.5";
        QTest::newRow("empty: the parameter is removed, 0 is bound") << "" << "0";
        QTest::newRow("not a number: 0 is bound") << "abc" << "0";
        QTest::newRow("nan reads as no number") << "nan" << "0";
        QTest::newRow("inf reads as no number") << "inf" << "0";
        QTest::newRow("beyond any company code") << "1e30" << "0";
        QTest::newRow("beyond a double's range") << "1e309" << "0";
    }

    void setUpRunsInOrderWithItsBindings()
    {
        QFETCH(QString, company);
        QFETCH(QString, bound);
        Trace trace;
        QCOMPARE(sync(m_fixture->connectText(company)), QString());
        QCOMPARE(trace.statements, (QStringList{SetRole, SetNls, setEmpresa(bound)}));
        QCOMPARE(Global_Library->DBXConnection->params().contains(QStringLiteral("DEFAULT COMPANY")), !company.isEmpty());
    }

    void parameterText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const QByteArray good = m_fixture->connectText();
        const QString denied = QStringLiteral("ORA-01017: invalid username/password; logon denied");
        const QString unresolved = QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified");
        QByteArray lower = good;
        lower.replace("SERVER NAME", "server name").replace("USER NAME", "User Name").replace("PASSWORD", "password");
        QTest::newRow("keys in other letter case") << lower << QString();
        QTest::newRow("LF line ends") << QByteArray(good).replace("\r\n", "\n") << QString();
        QTest::newRow("blank before = in the server line") << QByteArray(good).replace("SERVER NAME=", "SERVER NAME =") << unresolved;
        QTest::newRow("first USER NAME line wins") << "USER NAME=TESTE\r\n" + QByteArray(good).replace("USER NAME=TESTE", "USER NAME=OUTRO") << QString();
        QTest::newRow("a later USER NAME line is ignored") << "USER NAME=OUTRO\r\n" + good << denied;
        QTest::newRow("wrong password") << QByteArray(good).replace(SubstituteFixture::Password.toLatin1(), "errada") << denied;
        QTest::newRow("password cut at its =") << QByteArray(good).replace(SubstituteFixture::Password.toLatin1(), "s3nh@") << denied;
        QTest::newRow("no SERVER NAME") << QByteArray("USER NAME=TESTE\r\nPASSWORD=x\r\n") << unresolved;
        QTest::newRow("null pointer") << QByteArray() << unresolved;
        QTest::newRow("binary garbage") << QByteArray("\x01\xff=\xfe\r\n\x80SERVER NAME=\x7f\x01", 20) << unresolved;
        QTest::newRow("a megabyte of one line") << QByteArray(1 << 20, 'A') << unresolved;
    }

    void parameterText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QCOMPARE(sync(text), error);
        QCOMPARE(Global_Library->DBXConnection->isConnected(), error.isEmpty());
    }

    void reconnectingResetsTheCompany()
    {
        QCOMPARE(sync(m_fixture->connectText(QStringLiteral("1"))), QString());
        Global_Library->SetEmpresa(2);
        QCOMPARE(empresaInForce(), 2.0);
        Trace trace;
        QCOMPARE(sync(m_fixture->connectText(QStringLiteral("1"))), QString());
        QCOMPARE(trace.statements.mid(0, 3), (QStringList{SetRole, SetNls, setEmpresa(QStringLiteral("1"))}));
        QCOMPARE(empresaInForce(), 1.0);
    }

    void aCompanyBeyondAnIntIsNoCompany_data()
    {
        QTest::addColumn<QString>("company");
        QTest::newRow("1e308") << "1e308";
        QTest::newRow("-1e308") << "-1e308";
        QTest::newRow("2^31") << "2147483648";
    }

    // Read back from the server, the company is cast to an int: past its range that is undefined.
    void aCompanyBeyondAnIntIsNoCompany()
    {
        QFETCH(QString, company);
        QCOMPARE(sync(m_fixture->connectText(company)), QString());
        QCOMPARE(empresaInForce(), 0.0);
    }

    void secondConnectionTakesTheMainParameters()
    {
        QCOMPARE(sync(m_fixture->connectText()), QString());
        Trace trace;
        Connection* second = Global_Library->SQLconectionThreads;
        second->open();
        QVERIFY(second->isConnected());
        const ConnectionParams p = second->params();
        QCOMPARE(p.value(QStringLiteral("Database")), m_fixture->path());
        QCOMPARE(p.value(QStringLiteral("User_Name")), SubstituteFixture::User);
        QCOMPARE(p.value(QStringLiteral("Password")), SubstituteFixture::Password);
        QCOMPARE(p.value(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
        QCOMPARE(p.value(QStringLiteral("EnableBCD")), QStringLiteral("False"));
        QCOMPARE(trace.statements, QStringList());
    }

    void serverClockConnectsFirst()
    {
        m_fixture->db().setClockOffset(-4 * 3600);
        QCOMPARE(sync(m_fixture->connectText()), QString());
        Global_Library->DBXConnection->close();
        Trace trace;
        const QDateTime server = GetDataHoraServidor();
        QCOMPARE(trace.statements, (QStringList{SetRole, SetNls, setEmpresa(QStringLiteral("1")), QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")}));
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(qAbs(UtcDateTime::of(now.date(), now.time()).secsTo(server) + 4 * 3600) <= 5);
    }

    void withoutUsableParametersTheHelpersFail()
    {
        QVERIFY(!errorOf<DatabaseError>([&] { GetEmpresaPadrao(); }).isEmpty());
        QVERIFY(!errorOf<DatabaseError>([&] { GetDataHoraServidor(); }).isEmpty());
    }

    void rolePasswordOfTheWrongFormStopsTheSetUp()
    {
        QFile settings(m_fixture->settingsFile());
        QVERIFY(settings.open(QIODevice::ReadWrite));
        const QByteArray good = settings.readAll();
        settings.resize(0);
        settings.write("role_password = ABCDEFGHIJKLMNOPQRSTUVWXYZ01; DROP\n");
        settings.close();
        Trace trace;
        const QString error = sync(m_fixture->connectText());
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(good);
        settings.close();
        QVERIFY2(error.contains(QLatin1String("role_password")) && !error.contains(QLatin1String("DROP")), qPrintable(error));
        QCOMPARE(trace.statements, QStringList());
        QVERIFY2(Global_Library->DBXConnection->isConnected(), "a failed set-up leaves the connection open");
    }

    void aCallAfterLibExitFindsAFreshModule()
    {
        // Where the system keeps a released library in memory, loading it again runs no
        // load-time code: the next export starts a new session module itself.
        QCOMPARE(sync(m_fixture->connectText(QStringLiteral("2"))), QString());
        PreEmbarqueModule::release();
        QVERIFY(!Global_Library);
        QCOMPARE(sync(m_fixture->connectText()), QString());
        QVERIFY(Global_Library);
        QCOMPARE(empresaInForce(), 1.0);
    }

    void mainConnectionDeliversMappedTypes_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<FieldType>("type");
        QTest::newRow("NUMBER(1)") << "l.producao" << FieldType::SByte;
        QTest::newRow("NUMBER(4)") << "e.codigo_empresa" << FieldType::Int16;
        QTest::newRow("NUMBER(6)") << "e.sif" << FieldType::Int32;
        QTest::newRow("NUMBER(12,3)") << "il.peso" << FieldType::Double;
        QTest::newRow("NUMBER") << "il.sequencial_produto" << FieldType::Double;
        QTest::newRow("DATE") << "il.data_producao" << FieldType::DateTimeStamp;
        QTest::newRow("VARCHAR2") << "e.razao_social" << FieldType::String;
    }

    void mainConnectionDeliversMappedTypes()
    {
        QFETCH(QString, column);
        QFETCH(FieldType, type);
        QCOMPARE(sync(m_fixture->connectText()), QString());
        Query query;
        query.setConnection(Global_Library->DBXConnection);
        query.setSql(QStringLiteral("select %1 from tarvo_fis.empresa e, tarvo_ven.item_pedido_lote il, tarvo_pcp.lote_entrada l "
                                    "where il.id_item_pedido_lote = l.id_item_pedido_lote(+)").arg(column));
        DataSetProvider provider;
        provider.setDataSet(&query);
        RowSet rows;
        rows.setProvider(&provider);
        rows.open();
        QCOMPARE(fieldTypeName(rows.field(0).dataType()), fieldTypeName(type));
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
