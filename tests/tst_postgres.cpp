// The module's data layer on a real PostgreSQL server, started by the test command with the demo
// day written into it and into a substitute database file (scripts/pg-server.sh): the session
// set-up, the search dialogs' statements, the bridge's refusals and a lost session. Only where
// the two servers could differ; the rest is tested on the substitute server. And the contract
// against its own logins: no way to another role's rights, the role held by no login beyond the
// transaction that proves its password, no logon held up by another one that stopped.

#include "Connection.h"
#include "ConnectionParams.h"
#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "PostgresServer.h"
#include "PostgresSetup.h"
#include "ScramVerifier.h"
#include "SubstituteFixture.h"
#include "SubstituteServer.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

QString pgDir()
{
    return qEnvironmentVariable("PREEMBARQUE_PG_DIR");
}

ConnectionParams readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ConnectionParams::parse(QString::fromLocal8Bit(file.readAll()));
}

QString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DatabaseError& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return QString();
}

// The search dialogs' statements: the query in its marked sections, as they rewrite it.
QString marked(const QString& sql, const QString& where, const QString& order = QString())
{
    return QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n)\n/* Clausula WHERE */\n") + where
        + QStringLiteral("\n/* Clausula ORDER BY */\n") + order;
}

// A session of its own on the server, outside the module, as a hostile or careless client has it.
class RawSession
{
public:
    RawSession(const ConnectionParams& server, const QString& user, const QString& password)
    {
        static int counter = 0;
        m_name = QStringLiteral("raw-%1").arg(++counter);
        const QString address = server.value(QStringLiteral("SERVER NAME"));
        const QStringList hostPort = address.mid(2).section(QLatin1Char('/'), 0, 0).split(QLatin1Char(':'));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(hostPort[0]);
        db.setPort(hostPort[1].toInt());
        db.setDatabaseName(address.section(QLatin1Char('/'), -1));
        db.setUserName(user);
        db.setPassword(password);
        if (!db.open())
            m_openError = db.lastError().text();
    }
    ~RawSession()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    RawSession(const RawSession&) = delete;
    RawSession& operator=(const RawSession&) = delete;

    QString openError() const { return m_openError; }
    // The first value of the first row, or "error: " and the server's message.
    QString run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        static const QRegularExpression severity(QStringLiteral("^ERROR:\\s*"));
        if (!q.exec(sql))
            return QStringLiteral("error: ") + q.lastError().databaseText().section(QLatin1Char('\n'), 0, 0).remove(severity);
        return q.next() ? q.value(0).toString() : QString();
    }
    // What the module sends to take the role, up to the membership: the challenge, the proof.
    QString enableRole(const QString& rolePassword)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(QStringLiteral("SELECT salt, nonce FROM oracle_bridge.role_challenge('TARVO_USER')")) || !q.next())
            return QStringLiteral("error: ") + q.lastError().databaseText();
        const QByteArray key = QCryptographicHash::hash((q.value(0).toString() + rolePassword).toUtf8(), QCryptographicHash::Sha256);
        const QByteArray mask = QCryptographicHash::hash(q.value(1).toString().toUtf8() + QCryptographicHash::hash(key, QCryptographicHash::Sha256),
                                                         QCryptographicHash::Sha256);
        QByteArray proof = key;
        for (int i = 0; i < proof.size(); ++i)
            proof[i] = static_cast<char>(key[i] ^ mask[i]);
        return run(QStringLiteral("SELECT 'enabled' FROM oracle_bridge.enable_role('TARVO_USER', '%1')").arg(QString::fromLatin1(proof.toHex())));
    }

private:
    QString m_name;
    QString m_openError;
};

// A copy of the demo's settings with some lines added (later lines win), owner only.
QString settingsWith(const QTemporaryDir& dir, const QByteArray& lines)
{
    QFile demo(pgDir() + QStringLiteral("/demo/preembarque.conf"));
    QFile file(dir.filePath(QStringLiteral("preembarque.conf")));
    if (!demo.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
        return QString();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(demo.readAll() + "\n" + lines);
    return file.fileName();
}

} // namespace

class PostgresTest : public QObject
{
    Q_OBJECT

private:
    ConnectionParams m_demo;  // the demo's connection text (SERVER NAME names the PostgreSQL server)
    ConnectionParams m_admin; // the superuser's
    QString m_substituteFile;
    std::unique_ptr<TGlobal_Library> m_pg;
    std::unique_ptr<TGlobal_Library> m_sub;

    // A session module for the demo login on one server, not yet connected.
    std::unique_ptr<TGlobal_Library> module(const QString& driver, const QString& database, const QString& company = QStringLiteral("2"),
                                            const QString& password = QString()) const
    {
        auto m = std::make_unique<TGlobal_Library>();
        ConnectionParams p;
        p.setValue(Connection::DatabaseParam, database);
        p.setValue(Connection::UserNameParam, m_demo.value(QStringLiteral("USER NAME")));
        p.setValue(Connection::PasswordParam, password.isNull() ? m_demo.value(QStringLiteral("PASSWORD")) : password);
        p.setValue(QStringLiteral("DEFAULT COMPANY"), company);
        m->DBXConnection->setDriverName(driver);
        m->DBXConnection->setParams(p);
        return m;
    }
    std::unique_ptr<TGlobal_Library> postgres(const QString& company = QStringLiteral("2"), const QString& password = QString()) const
    {
        return module(QLatin1String(PostgresServer::DriverName), m_demo.value(QStringLiteral("SERVER NAME")), company, password);
    }

    // Runs a statement as the superuser (outside the module).
    QString admin(const QString& sql) const
    {
        const QString name = QStringLiteral("test-admin");
        QString result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            const QString server = m_admin.value(QStringLiteral("SERVER NAME"));
            const QStringList hostPort = server.mid(2).section(QLatin1Char('/'), 0, 0).split(QLatin1Char(':'));
            db.setHostName(hostPort[0]);
            db.setPort(hostPort[1].toInt());
            db.setDatabaseName(server.section(QLatin1Char('/'), -1));
            db.setUserName(m_admin.value(QStringLiteral("USER NAME")));
            db.setPassword(m_admin.value(QStringLiteral("PASSWORD")));
            if (!db.open())
                return QStringLiteral("admin: ") + db.lastError().text();
            QSqlQuery q(db);
            if (!q.exec(sql))
                result = QStringLiteral("admin: ") + q.lastError().text();
            else if (q.next())
                result = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (pgDir().isEmpty())
            QSKIP("PREEMBARQUE_PG_DIR is not set: run through CTest, which starts the server first");
        m_demo = readText(pgDir() + QStringLiteral("/demo/connect.txt"));
        m_admin = readText(pgDir() + QStringLiteral("/admin.txt"));
        m_substituteFile = pgDir() + QStringLiteral("/demo/preembarque.db");
        QVERIFY2(!m_demo.value(QStringLiteral("SERVER NAME")).isEmpty(), "no demo connection text: the server was not set up");
        // The demo's settings name the PostgreSQL driver and the role password both servers share.
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(pgDir() + QStringLiteral("/demo/preembarque.conf")));
        SubstituteServer::registerDriver();
        PostgresServer::registerDriver();
        m_pg = postgres();
        m_sub = module(QLatin1String(SubstituteServer::DriverName), m_substituteFile);
    }

    // The same statement, the same rows on both servers.
    void sameRows_data()
    {
        QTest::addColumn<QString>("sql");
        const QString destinos = QStringLiteral("select id_destino_abate, descricao, sigla from tarvo_pec.destino_abate");
        const QString produtos = QStringLiteral("select sequencial_produto, descricao, especie_volume, tipo_classificacao from tarvo_ven.produto");
        QTest::newRow("word search, upper case") << marked(destinos, QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%CH%' "));
        QTest::newRow("identical case") << marked(destinos, QStringLiteral("WHERE \"DESCRICAO\" = 'CHINA' "));
        QTest::newRow("title sort") << marked(produtos, QString(), QStringLiteral("ORDER BY \"ESPECIE_VOLUME\", \"SEQUENCIAL_PRODUTO\""));
        QTest::newRow("starts with, accents") << marked(produtos, QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE 'COXÃO%' "),
                                                        QStringLiteral("ORDER BY \"DESCRICAO\""));
        QTest::newRow("a number searched as text") << marked(produtos, QStringLiteral("WHERE Upper(\"SEQUENCIAL_PRODUTO\") LIKE '%12%' "),
                                                             QStringLiteral("ORDER BY 1"));
        QTest::newRow("number comparison") << marked(destinos, QStringLiteral("WHERE \"ID_DESTINO_ABATE\" >= 4 "), QStringLiteral("ORDER BY 1"));
        QTest::newRow("LIKE: percent and underscore, no escape character")
            << QStringLiteral("select descricao from tarvo_ven.produto where descricao like '%\\_%' or descricao like 'MI_DOS%' order by 1");
        QTest::newRow("multi-select: tick column and derived table")
            << QStringLiteral("SELECT T.*  FROM (\nselect 0 sel, id_destino_abate, descricao from tarvo_pec.destino_abate order by 2\n) T \n"
                              "/* Clausula WHERE */\nWHERE Upper(\"DESCRICAO\") LIKE '%A%' \n/* Clausula ORDER BY */");
        QTest::newRow("ROWNUM limit of an ordered query")
            << QStringLiteral("select * from (select sequencial_produto, descricao from tarvo_ven.produto order by descricao desc) where rownum <= 3");
        QTest::newRow("ROWNUM = 0: the columns, no row")
            << QStringLiteral("select sequencial_produto, descricao from tarvo_ven.produto WHERE ROWNUM = 0");
        QTest::newRow("outer join, DECODE, NVL, TO_CHAR mask, concatenation with null and numbers")
            << QStringLiteral("select p.sequencial_produto, decode(p.tipo_classificacao, 'CCO', 'com', null, 'nenhum', 'sem') c,"
                              " nvl(to_char(m.codigo_material, '09999'), '-') || '/' || p.especie_volume || null || 1.50 x,"
                              " '(' || to_char(p.sequencial_produto, 'FM999G999D00') || ')' f"
                              " from tarvo_ven.produto p, tarvo_mat.material m where m.codigo_material (+) = p.codigo_material order by 1");
        QTest::newRow("dates: TRUNC, TO_CHAR, arithmetic, comparison with a literal")
            << QStringLiteral("select sequencial_pedido, to_char(data_faturamento, 'DD/MM/YYYY HH24:MI'), trunc(data_faturamento) + 1,"
                              " round((data_faturamento - date '2024-03-01') * 24, 2) from tarvo_ven.pedido"
                              " where data_faturamento >= date '2024-03-05' and rownum <= 20 order by 1");
        QTest::newRow("aggregates and analytics")
            << QStringLiteral("select codigo_empresa, count(*), sum(count(*)) over (), min(sequencial_pedido), max(data_faturamento)"
                              " from tarvo_ven.pedido group by codigo_empresa order by codigo_empresa");
        QTest::newRow("server functions and USER")
            << QStringLiteral("select codigo_empresa, TARVO.PERMISSAO_EMPRESA(codigo_empresa), user from tarvo_fis.empresa order by 1");
        QTest::newRow("traceability codes")
            << QStringLiteral("select distinct tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(it.codigo_empresa, it.rastreabilidade)"
                              " from tarvo_pcp.item_tabela_pcp it order by 1");
        QTest::newRow("'' is null, substr and lpad as Oracle's")
            << QStringLiteral("select sigla, substr(descricao, -4), substr(descricao, 0, 3), lpad(sigla, 4, '*'), length(''), nvl('', 'vazio'),"
                              " instr(descricao, 'A'), greatest(id_destino_abate, null), mod(id_destino_abate, 0)"
                              " from tarvo_pec.destino_abate order by 1");
    }

    void sameRows()
    {
        QFETCH(QString, sql);
        QString onSubstitute, onPostgres;
        const QString subError = errorOf([&] { onSubstitute = SubstituteFixture::rows(*m_sub->DBXConnection, sql); });
        const QString pgError = errorOf([&] { onPostgres = SubstituteFixture::rows(*m_pg->DBXConnection, sql); });
        QCOMPARE(pgError, subError);
        QVERIFY(subError.isEmpty());
        QCOMPARE(onPostgres, onSubstitute);
    }

    // Parameters bound by name, one name used twice as one parameter, numbers as doubles, dates as dates.
    void binds()
    {
        const QString sql = QStringLiteral("select count(*) from tarvo_ven.pedido p where p.codigo_empresa = :empresa and "
                                           "p.data_faturamento = :data and p.sequencial_pedido = decode(:pedido, 0, p.sequencial_pedido, :pedido)");
        const BindList binds{{QStringLiteral("empresa"), 1.0},
                             {QStringLiteral("data"), UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0))},
                             {QStringLiteral("pedido"), 0.0}};
        const QString rows = SubstituteFixture::rows(*m_pg->DBXConnection, sql, binds);
        QCOMPARE(rows, SubstituteFixture::rows(*m_sub->DBXConnection, sql, binds));
        QVERIFY(rows != QLatin1String("0"));
        const QString quoted = SubstituteFixture::rows(*m_pg->DBXConnection, QStringLiteral("select :t || 'x' from dual"),
                                                       {{QStringLiteral("t"), QStringLiteral("O'Brien \\ ; --")}});
        QCOMPARE(quoted, QStringLiteral("O'Brien \\ ; --x"));
    }

    // ROWID: a column of text that tells the rows of one table apart, hidden by the dialogs.
    void rowid()
    {
        const QString sql = QStringLiteral("select rowid, descricao \"Nome\" from tarvo_pec.destino_abate order by 2");
        const QStringList rows = SubstituteFixture::rows(*m_pg->DBXConnection, sql).split(QLatin1Char(';'));
        QStringList ids, names;
        for (const QString& row : rows) {
            ids << row.section(QLatin1Char('|'), 0, 0);
            names << row.section(QLatin1Char('|'), 1);
        }
        QVERIFY(!ids.contains(QStringLiteral("~")));
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), int(ids.size()));
        QStringList expected;
        for (const QString& row : SubstituteFixture::rows(*m_sub->DBXConnection, sql).split(QLatin1Char(';')))
            expected << row.section(QLatin1Char('|'), 1);
        QCOMPARE(names, expected);
    }

    // The set-up on every connect: role, language settings, the company in force, the clock.
    void sessionSetUp()
    {
        auto pg = postgres(QStringLiteral("105"));
        Global_Library = pg.get();
        QCOMPARE(GetEmpresaPadrao().toInt(), 105);
        pg->SetEmpresa(2);
        QCOMPARE(GetEmpresaPadrao().toInt(), 2);
        // Another session of the same login keeps its own company in force.
        auto other = postgres(QStringLiteral("1"));
        QCOMPARE(SubstituteFixture::rows(*other->DBXConnection, QStringLiteral("select TARVO.PKG_TARVO.Get_Empresa from dual")),
                 QStringLiteral("1"));
        QCOMPARE(GetEmpresaPadrao().toInt(), 2);
        // A reconnect starts again from DEFAULT COMPANY.
        pg->DBXConnection->close();
        QCOMPARE(GetEmpresaPadrao().toInt(), 105);
        const qint64 skew = GetDataHoraServidor().secsTo(UtcDateTime::of(QDate::currentDate(), QTime::currentTime()));
        QVERIFY2(qAbs(skew) < 10, qPrintable(QString::number(skew)));
        Global_Library = nullptr;
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("rolePassword");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong login password") << "wrong" << QString() << "ORA-01017: invalid username/password; logon denied";
        QTest::newRow("wrong role password") << QString() << "ABCDEFGHIJKLMNOPQRSTUVWXYZ012"
                                             << "ORA-01979: missing or invalid password for role 'TARVO_USER'";
    }

    void refusals()
    {
        QFETCH(QString, password);
        QFETCH(QString, rolePassword);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QByteArray settings = qgetenv(DeploymentSettings::EnvironmentVariable);
        if (!rolePassword.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("wrong.conf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.write("driver = QPSQL\nrole_password = " + rolePassword.toLatin1() + "\n");
            file.close();
            qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(file.fileName()));
        }
        auto pg = postgres(QStringLiteral("2"), password);
        const QString text = errorOf([&] { pg->DBXConnection->open(); });
        qputenv(DeploymentSettings::EnvironmentVariable, settings);
        QVERIFY2(text.startsWith(error), qPrintable(text));
        QVERIFY(rolePassword.isEmpty() || !text.contains(rolePassword));
    }

    // A login that has not enabled the role reads nothing: the server refuses.
    void withoutTheRole_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a table") << "select count(*) from tarvo_ven.pedido";
        QTest::newRow("a server function") << "select TARVO.PKG_TARVO.Get_Empresa from dual";
        QTest::newRow("a procedure") << "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;";
    }

    void withoutTheRole()
    {
        QFETCH(QString, sql);
        Connection plain;
        plain.setDriverName(QLatin1String(PostgresServer::DriverName));
        plain.setParams(m_pg->DBXConnection->params());
        const QString text = errorOf([&] { SubstituteFixture::rows(plain, sql); });
        QVERIFY2(text.startsWith(QLatin1String("ORA-01031: insufficient privileges")), qPrintable(text));
    }

    void bridgeRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("CONNECT BY") << "select 1 from dual connect by level < 3" << "ORA-03001";
        QTest::newRow("DML") << "delete from tarvo_ven.pedido" << "ORA-03001";
        QTest::newRow("unknown table") << "select * from tarvo_ven.nada" << "ORA-00942";
        QTest::newRow("unknown column") << "select nada from tarvo_ven.pedido" << "ORA-00904";
    }

    void bridgeRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        const QString onPostgres = errorOf([&] { SubstituteFixture::rows(*m_pg->DBXConnection, sql); });
        QVERIFY2(onPostgres.startsWith(error), qPrintable(onPostgres));
        QCOMPARE(onPostgres, errorOf([&] { SubstituteFixture::rows(*m_sub->DBXConnection, sql); }));
        // The session stays usable.
        QCOMPARE(SubstituteFixture::rows(*m_pg->DBXConnection, QStringLiteral("select 1 from dual")), QStringLiteral("1"));
    }

    // A DBA ends the session: the statement fails as a lost session does, the next one reconnects.
    void lostSession()
    {
        auto pg = postgres(QStringLiteral("105"));
        Connection& c = *pg->DBXConnection;
        QCOMPARE(SubstituteFixture::rows(c, QStringLiteral("select TARVO.PKG_TARVO.Get_Empresa from dual")), QStringLiteral("105"));
        pg->SetEmpresa(1);
        QCOMPARE(admin(QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity where usename = 'DEMO'"
                                      " and application_name = 'preembarque' and pid <> pg_backend_pid()")).toInt() > 0, true);
        const QString text = errorOf([&] { SubstituteFixture::rows(c, QStringLiteral("select 1 from dual")); });
        QVERIFY2(text.startsWith(QLatin1String("ORA-03113: end-of-file on communication channel")), qPrintable(text));
        QVERIFY(!c.isConnected());
        QCOMPARE(SubstituteFixture::rows(c, QStringLiteral("select TARVO.PKG_TARVO.Get_Empresa from dual")), QStringLiteral("105"));
        // The other sessions this test ended come back the same way.
        m_pg->DBXConnection->close();
    }

    // A password's verifier made on the client is the server's own for the same salt: SASLprep
    // included, so that every login keeps its password when an administrator sets it.
    void scramVerifier_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ASCII, as it is") << QStringLiteral("pencil 'x' \\ $$ --");
        QTest::newRow("accents") << QString::fromUtf8("pässwörd-ÇÃO");
        QTest::newRow("a decomposed accent, normalised") << QString::fromUtf8("Jose\xCC\x81");
        QTest::newRow("compatibility forms, normalised") << QString::fromUtf8("\xE2\x85\xA8 \xEF\xAC\x81");
        QTest::newRow("a non-ASCII space and a soft hyphen, mapped") << QString::fromUtf8("a\xC2\xA0" "b\xC2\xAD" "c");
        QTest::newRow("private use: prohibited, the bytes as they are") << QString::fromUtf8("\xEE\x80\x80x");
        QTest::newRow("right to left") << QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
        QTest::newRow("right to left with left to right: prohibited") << QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D" "abc");
        QTest::newRow("assigned after Unicode 3.2: prohibited") << QString::fromUtf8("x\xF0\x9F\x98\x80");
    }

    void scramVerifier()
    {
        QFETCH(QString, password);
        QString quoted = password;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        admin(QStringLiteral("DROP ROLE IF EXISTS \"SCRAM_TEST\""));
        QCOMPARE(admin(QStringLiteral("CREATE ROLE \"SCRAM_TEST\" PASSWORD '%1'").arg(quoted)), QString());
        const QString stored = admin(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'SCRAM_TEST'"));
        admin(QStringLiteral("DROP ROLE \"SCRAM_TEST\""));
        static const QRegularExpression form(QStringLiteral("^SCRAM-SHA-256\\$4096:([^$]+)\\$"));
        const QRegularExpressionMatch m = form.match(stored);
        QVERIFY2(m.hasMatch(), qPrintable(stored));
        QCOMPARE(ScramVerifier::make(password, QByteArray::fromBase64(m.captured(1).toLatin1()), ScramVerifier::Iterations), stored);
    }

    // A login runs its own code as the superuser through orafce's dbms_alert.signal, a SECURITY
    // DEFINER function without a fixed search_path that writes into "ora_alerts": a temporary
    // table of that name with a trigger. The server refuses it at the step named.
    void escalation_data()
    {
        QTest::addColumn<bool>("temporaryTables"); // an administrator let the login create them
        QTest::addColumn<bool>("asRole");
        QTest::addColumn<QString>("refusedAt");
        QTest::newRow("a login") << false << false << "CREATE TEMP TABLE";
        QTest::newRow("a login allowed temporary tables") << true << false << "dbms_alert.signal";
        QTest::newRow("the role, with the login's temporary table") << true << true << "dbms_alert.signal";
    }

    void escalation()
    {
        QFETCH(bool, temporaryTables);
        QFETCH(bool, asRole);
        QFETCH(QString, refusedAt);
        const QString database = m_admin.value(QStringLiteral("SERVER NAME")).section(QLatin1Char('/'), -1);
        // A login with no company and no role password, added as pg-install adds one.
        PostgresSetup::addLogin(m_admin, QStringLiteral("intruso"), QStringLiteral("Intruso-1"));
        if (temporaryTables)
            QCOMPARE(admin(QStringLiteral("GRANT TEMP ON DATABASE %1 TO \"INTRUSO\"").arg(database)), QString());
        QStringList steps{QStringLiteral("CREATE TEMP TABLE ora_alerts (event text, message text)"),
                          QStringLiteral("CREATE FUNCTION pg_temp.steal() RETURNS trigger LANGUAGE plpgsql AS"
                                         " $$ BEGIN RAISE EXCEPTION 'ran as %', current_user; END $$"),
                          QStringLiteral("CREATE TRIGGER steal BEFORE INSERT ON pg_temp.ora_alerts FOR EACH ROW EXECUTE FUNCTION pg_temp.steal()")};
        if (asRole)
            steps << QStringLiteral("BEGIN") << QStringLiteral("enable") << QStringLiteral("SET ROLE \"TARVO_USER\"")
                  << QStringLiteral("SELECT oracle_bridge.end_enable_role('TARVO_USER')") << QStringLiteral("COMMIT");
        steps << QStringLiteral("SELECT dbms_alert.signal('x', 'y')");
        QString step, error;
        {
            RawSession intruder(m_admin, QStringLiteral("INTRUSO"), QStringLiteral("Intruso-1"));
            QCOMPARE(intruder.openError(), QString()); // the verifier made on the client lets the login in
            for (const QString& s : steps) {
                const QString result = s == QLatin1String("enable") ? intruder.enableRole(DeploymentSettings::load().rolePassword())
                                                                    : intruder.run(s);
                if (result.startsWith(QLatin1String("error: "))) {
                    step = s;
                    error = result;
                    break;
                }
            }
        }
        admin(QStringLiteral("REVOKE TEMP ON DATABASE %1 FROM \"INTRUSO\"").arg(database));
        admin(QStringLiteral("DROP ROLE \"INTRUSO\""));
        QVERIFY2(step.contains(refusedAt), qPrintable(step + QLatin1String(": ") + error));
        QVERIFY2(error.contains(QLatin1String("permission denied")), qPrintable(error));
    }

    // pg-install refuses a database where a login may run a SECURITY DEFINER function without a
    // fixed search_path, naming the function, and leaves it as it was.
    void unsafeDefiner_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QString>("named"); // empty: the install goes through
        const QString definer = QStringLiteral("CREATE FUNCTION public.planted() RETURNS int LANGUAGE sql SECURITY DEFINER %1 AS 'SELECT 1'");
        QTest::newRow("no search_path") << definer.arg(QString()) << "public.planted()";
        QTest::newRow("pg_temp first") << definer.arg(QStringLiteral("SET search_path = pg_temp, pg_catalog")) << "public.planted()";
        QTest::newRow("no pg_temp, searched first then") << definer.arg(QStringLiteral("SET search_path = pg_catalog")) << "public.planted()";
        QTest::newRow("a schema every login writes into")
            << QStringLiteral("CREATE SCHEMA shared_area; GRANT CREATE ON SCHEMA shared_area TO PUBLIC; ")
                   + definer.arg(QStringLiteral("SET search_path = shared_area, pg_temp"))
            << "public.planted()";
        QTest::newRow("orafce's signal granted to the role")
            << QStringLiteral("GRANT EXECUTE ON FUNCTION dbms_alert.signal(text, text) TO \"TARVO_USER\"") << "dbms_alert.signal(";
        QTest::newRow("a fixed search_path") << definer.arg(QStringLiteral("SET search_path = pg_catalog, pg_temp")) << QString();
        QTest::newRow("no login may run it")
            << definer.arg(QString()) + QStringLiteral("; REVOKE EXECUTE ON FUNCTION public.planted() FROM PUBLIC") << QString();
    }

    void unsafeDefiner()
    {
        QFETCH(QString, plant);
        QFETCH(QString, named);
        QCOMPARE(admin(plant), QString());
        const QString rolePassword = DeploymentSettings::load().rolePassword();
        const QString saltQuery = QStringLiteral("SELECT salt FROM oracle_bridge.role_password WHERE role = 'TARVO_USER'");
        const QString salt = admin(saltQuery);
        const QString text = errorOf([&] { PostgresSetup::installContract(m_admin, rolePassword); });
        const QString saltAfter = admin(saltQuery);
        admin(QStringLiteral("DROP FUNCTION IF EXISTS public.planted(); DROP SCHEMA IF EXISTS shared_area;"
                             " REVOKE EXECUTE ON FUNCTION dbms_alert.signal(text, text) FROM \"TARVO_USER\""));
        if (named.isEmpty()) {
            QCOMPARE(text, QString());
        } else {
            QVERIFY2(text.startsWith(QLatin1String("ORA-01031: insufficient privileges")) && text.contains(named), qPrintable(text));
            QCOMPARE(saltAfter, salt); // every install sets a new one: this one changed nothing
        }
        QCOMPARE(errorOf([&] { PostgresSetup::installContract(m_admin, rolePassword); }), QString());
    }

    // The role is held by the session that proved its password, never by the login: a client
    // that leaves out the ending function, or checks the constraints early, keeps nothing.
    void roleNotKept_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("sessionRole"); // the session's role afterwards
        const QString begin = QStringLiteral("BEGIN");
        const QString commit = QStringLiteral("COMMIT");
        const QString setRole = QStringLiteral("SET ROLE \"TARVO_USER\"");
        const QString immediate = QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE");
        QTest::newRow("commit without the ending function") << QStringList{begin} << QStringList{commit} << "DEMO";
        QTest::newRow("the role set, commit without the ending function") << QStringList{begin} << QStringList{setRole, commit} << "DEMO";
        QTest::newRow("outside a transaction") << QStringList() << QStringList() << "DEMO";
        QTest::newRow("constraints checked at once, before") << QStringList{begin, immediate} << QStringList{commit} << "DEMO";
        QTest::newRow("constraints checked at once, after") << QStringList{begin} << QStringList{immediate, commit} << "DEMO";
        QTest::newRow("in a released savepoint") << QStringList{begin, QStringLiteral("SAVEPOINT s")}
                                                 << QStringList{QStringLiteral("RELEASE SAVEPOINT s"), commit} << "DEMO";
        QTest::newRow("as the module does it")
            << QStringList{begin} << QStringList{setRole, QStringLiteral("SELECT oracle_bridge.end_enable_role('TARVO_USER')"), commit}
            << "TARVO_USER";
    }

    void roleNotKept()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, sessionRole);
        const QString login = m_demo.value(QStringLiteral("USER NAME")).toUpper();
        const QString password = m_demo.value(QStringLiteral("PASSWORD"));
        RawSession session(m_admin, login, password);
        for (const QString& sql : before)
            session.run(sql);
        session.enableRole(DeploymentSettings::load().rolePassword());
        for (const QString& sql : after)
            session.run(sql);
        session.run(QStringLiteral("ROLLBACK"));
        QCOMPARE(session.run(QStringLiteral("SELECT current_user")), sessionRole);
        QCOMPARE(admin(QStringLiteral("SELECT pg_has_role('%1', 'TARVO_USER', 'MEMBER')").arg(login)), QStringLiteral("false"));
        RawSession next(m_admin, login, password);
        const QString taken = next.run(QStringLiteral("SET ROLE \"TARVO_USER\""));
        QVERIFY2(taken.startsWith(QLatin1String("error: permission denied")), qPrintable(taken));
    }

    // A new role password binds every new session at once; a session that proved the old one
    // keeps its role for its own life.
    void changedRolePassword()
    {
        const QString login = m_demo.value(QStringLiteral("USER NAME")).toUpper();
        const QString password = m_demo.value(QStringLiteral("PASSWORD"));
        const QString old = DeploymentSettings::load().rolePassword();
        const QString changed = QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA987");
        RawSession proved(m_admin, login, password);
        for (const QString& sql : {QStringLiteral("BEGIN"), QStringLiteral("enable"), QStringLiteral("SET ROLE \"TARVO_USER\""),
                                   QStringLiteral("SELECT oracle_bridge.end_enable_role('TARVO_USER')"), QStringLiteral("COMMIT")}) {
            const QString result = sql == QLatin1String("enable") ? proved.enableRole(old) : proved.run(sql);
            QVERIFY2(!result.startsWith(QLatin1String("error: ")), qPrintable(result));
        }
        QCOMPARE(errorOf([&] { PostgresSetup::installContract(m_admin, changed); }), QString());
        RawSession next(m_admin, login, password);
        const QString withOld = next.enableRole(old);
        next.run(QStringLiteral("BEGIN"));
        const QString withNew = next.enableRole(changed);
        next.run(QStringLiteral("ROLLBACK"));
        const QString stillReads = proved.run(QStringLiteral("SELECT count(*) > 0 FROM \"TARVO_VEN\".\"PEDIDO\""));
        QCOMPARE(errorOf([&] { PostgresSetup::installContract(m_admin, old); }), QString());
        QVERIFY2(withOld.startsWith(QLatin1String("error: ORA-01979: missing or invalid password for role 'TARVO_USER'")), qPrintable(withOld));
        QCOMPARE(withNew, QStringLiteral("enabled"));
        QCOMPARE(stillReads, QStringLiteral("true"));
    }

    // Whoever reads the verifier (a dump, a superuser's session) cannot take the role with it: the
    // proof needs the key the verifier is the hash of.
    void verifierAloneRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the verifier as the key") << "masked";
        QTest::newRow("the verifier hashed with the nonce") << "hashed";
    }

    void verifierAloneRefused()
    {
        QFETCH(QString, how);
        const QByteArray verifier =
            QByteArray::fromHex(admin(QStringLiteral("SELECT verifier FROM oracle_bridge.role_password WHERE role = 'TARVO_USER'")).toLatin1());
        QCOMPARE(verifier.size(), 32);
        RawSession session(m_admin, m_demo.value(QStringLiteral("USER NAME")).toUpper(), m_demo.value(QStringLiteral("PASSWORD")));
        const QString nonce = session.run(QStringLiteral("SELECT nonce FROM oracle_bridge.role_challenge('TARVO_USER')"));
        QByteArray proof = QCryptographicHash::hash(nonce.toUtf8() + verifier, QCryptographicHash::Sha256);
        if (how == QLatin1String("masked")) {
            const QByteArray mask = QCryptographicHash::hash(nonce.toUtf8() + QCryptographicHash::hash(verifier, QCryptographicHash::Sha256),
                                                             QCryptographicHash::Sha256);
            for (int i = 0; i < proof.size(); ++i)
                proof[i] = static_cast<char>(verifier[i] ^ mask[i]);
        }
        const QString taken =
            session.run(QStringLiteral("SELECT oracle_bridge.enable_role('TARVO_USER', '%1')").arg(QString::fromLatin1(proof.toHex())));
        QVERIFY2(taken.startsWith(QLatin1String("error: ORA-01979: missing or invalid password for role 'TARVO_USER'")), qPrintable(taken));
    }

    // A session of the login stopped between the proof and its commit (a client paused, a
    // network that stopped answering) holds the membership: another logon of the login waits for
    // it no longer than the connect timeout, and is told what it waited for.
    void stuckSession()
    {
        const QString login = m_demo.value(QStringLiteral("USER NAME")).toUpper();
        RawSession stuck(m_admin, login, m_demo.value(QStringLiteral("PASSWORD")));
        QCOMPARE(stuck.run(QStringLiteral("BEGIN")), QString());
        QCOMPARE(stuck.enableRole(DeploymentSettings::load().rolePassword()), QStringLiteral("enabled"));
        QTemporaryDir dir;
        const QByteArray settings = qgetenv(DeploymentSettings::EnvironmentVariable);
        qputenv(DeploymentSettings::EnvironmentVariable,
                QFile::encodeName(settingsWith(dir, "connect_timeout = 2\nstatement_timeout = 300\n")));
        auto pg = postgres();
        QElapsedTimer timer;
        timer.start();
        const QString text = errorOf([&] { pg->DBXConnection->open(); });
        const qint64 waited = timer.elapsed();
        stuck.run(QStringLiteral("ROLLBACK"));
        const QString afterwards = errorOf([&] { pg->DBXConnection->open(); });
        qputenv(DeploymentSettings::EnvironmentVariable, settings);
        QVERIFY2(text.startsWith(QStringLiteral("ORA-00054: resource busy: another session of the login %1 is taking the role TARVO_USER"
                                                " and has not finished within 2s").arg(login)),
                 qPrintable(text));
        QVERIFY2(waited < 60000, qPrintable(QString::number(waited))); // the connect timeout, not the statement timeout
        QCOMPARE(afterwards, QString());
    }
};

QTEST_GUILESS_MAIN(PostgresTest)
#include "tst_postgres.moc"
