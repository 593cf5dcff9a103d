// The module's data layer on a real PostgreSQL server, started by the test command with the demo
// day written into it and into a substitute database file (scripts/pg-server.sh): the session
// set-up, the search dialogs' statements, the bridge's refusals and a lost session. Only where
// the two servers could differ; the rest is tested on the substitute server.

#include "Connection.h"
#include "ConnectionParams.h"
#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "PostgresServer.h"
#include "SubstituteFixture.h"
#include "SubstituteServer.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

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
};

QTEST_GUILESS_MAIN(PostgresTest)
#include "tst_postgres.moc"
