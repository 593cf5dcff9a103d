// The substitute server's contract: logins, the role that guards the ERP's objects, the
// session's company, rights, the clock and the statement trace.

#include "DatabaseError.h"
#include "ErrorOf.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SubstituteServer.h"
#include "UtcDateTime.h"

#include <QDateTime>
#include <QFile>
#include <QtTest>
#include <clocale>


class SubstituteServerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().exec(QStringLiteral("INSERT INTO \"tarvo_fis.empresa\" VALUES (1, 'UM', 'X', 'MS', 1), (3, 'TRES', 'Y', 'SP', 3)"));
    }

    void logins_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        const QString denied = QStringLiteral("ORA-01017: invalid username/password; logon denied");
        QTest::newRow("right pair") << SubstituteFixture::User << SubstituteFixture::Password << QString();
        QTest::newRow("user name in lower case") << SubstituteFixture::User.toLower() << SubstituteFixture::Password << QString();
        QTest::newRow("wrong password") << SubstituteFixture::User << QStringLiteral("s3nh@") << denied;
        QTest::newRow("password in other letter case") << SubstituteFixture::User << SubstituteFixture::Password.toUpper() << denied;
        QTest::newRow("unknown user") << QStringLiteral("OUTRO") << SubstituteFixture::Password << denied;
        QTest::newRow("empty user") << QString() << SubstituteFixture::Password << denied;
        QTest::newRow("empty password") << SubstituteFixture::User << QString() << QStringLiteral("ORA-01005: null password given; logon denied");
    }

    void logins()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, error);
        auto c = m_fixture->connection();
        c->setParam(Connection::UserNameParam, user);
        c->setParam(Connection::PasswordParam, password);
        QCOMPARE(errorOf<DatabaseError>([&] { c->open(); }), error);
        QCOMPARE(c->isConnected(), error.isEmpty());
    }

    void unknownServerFails_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing file") << m_fixture->path() + QStringLiteral(".nada");
        QTest::newRow("not a database of this server") << QStringLiteral(__FILE__);
    }

    void unknownServerFails()
    {
        QFETCH(QString, server);
        auto c = m_fixture->connection();
        c->setParam(Connection::DatabaseParam, server);
        QCOMPARE(errorOf<DatabaseError>([&] { c->open(); }), QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
        QVERIFY(!QFile::exists(m_fixture->path() + QStringLiteral(".nada")));
    }

    void roleGuardsServerObjects_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("needsRole");
        QTest::newRow("table") << "select count(*) from tarvo_fis.empresa" << true;
        QTest::newRow("package function") << "select TARVO.PKG_TARVO.Get_Empresa EMPRESA from dual" << true;
        QTest::newRow("rights function") << "select TARVO.PERMISSAO_EMPRESA(1) from dual" << true;
        QTest::newRow("traceability function") << "select tarvo_pcp.pkg_parametros.REFORMATA_COD_RASTREABILIDADE(1, 'x') from dual" << true;
        QTest::newRow("procedure") << "BEGIN TARVO.SET_NLS_PARAMETERS; END;" << true;
        QTest::newRow("SYSDATE from DUAL") << "SELECT SYSDATE \"Data\" FROM DUAL" << false;
        QTest::newRow("USER") << "select user from dual" << false;
    }

    void roleGuardsServerObjects()
    {
        QFETCH(QString, sql);
        QFETCH(bool, needsRole);
        auto c = m_fixture->connection();
        QCOMPARE(errorOf<DatabaseError>([&] { c->execute(sql, {}); }), needsRole ? QStringLiteral("ORA-01031: insufficient privileges") : QString());
        c->execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + SubstituteFixture::RolePassword, {});
        QCOMPARE(errorOf<DatabaseError>([&] { c->execute(sql, {}); }), QString());
    }

    void wrongRoleFails_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password") << "SET ROLE TARVO_USER IDENTIFIED BY ZZZZZZZZZZZZZZZZZZZZZZZZZZZZ9"
                                        << "ORA-01979: missing or invalid password for role 'TARVO_USER'";
        QTest::newRow("password in lower case is folded") << "SET ROLE TARVO_USER IDENTIFIED BY " + SubstituteFixture::RolePassword.toLower() << "";
        QTest::newRow("no password") << "SET ROLE TARVO_USER" << "ORA-01979: missing or invalid password for role 'TARVO_USER'";
        QTest::newRow("unknown role") << "SET ROLE OUTRO IDENTIFIED BY X" << "ORA-01919: role 'OUTRO' does not exist";
    }

    void wrongRoleFails()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        auto c = m_fixture->connection();
        QCOMPARE(errorOf<DatabaseError>([&] { c->execute(sql, {}); }), error);
        QCOMPARE(errorOf<DatabaseError>([&] { c->execute(QStringLiteral("select 1 from tarvo_fis.empresa"), {}); }),
                 error.isEmpty() ? QString() : QStringLiteral("ORA-01031: insufficient privileges"));
    }

    void companyInForceBelongsToTheSession()
    {
        auto a = m_fixture->session();
        auto b = m_fixture->session();
        const QString getEmpresa = QStringLiteral("select TARVO.PKG_TARVO.Get_Empresa EMPRESA from dual");
        a->execute(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 2.0}});
        QCOMPARE(SubstituteFixture::rows(*a, getEmpresa), QStringLiteral("2"));
        QCOMPARE(SubstituteFixture::rows(*b, getEmpresa), QStringLiteral("0"));
        a->close();
        a->execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + SubstituteFixture::RolePassword, {});
        QCOMPARE(SubstituteFixture::rows(*a, getEmpresa), QStringLiteral("0"));
    }

    void rightsComeFromTheLogin()
    {
        auto c = m_fixture->session();
        QCOMPARE(SubstituteFixture::rows(*c, QStringLiteral("select codigo_empresa, TARVO.PERMISSAO_EMPRESA(codigo_empresa) from tarvo_fis.empresa order by 1")),
                 QStringLiteral("1|1;3|0"));
    }

    // The rights hold for every statement of the login, not only for the module's company list:
    // an order is its company's; its items and boxes are the order's.
    void rowsOfOtherCompaniesAreNotThere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("orders") << "select sequencial_pedido from tarvo_ven.pedido order by 1" << "10";
        QTest::newRow("orders by their company") << "select count(*) from tarvo_ven.pedido p where p.codigo_empresa = 3" << "0";
        QTest::newRow("order items") << "select sequencial_item_pedido from tarvo_ven.item_pedido order by 1" << "100";
        QTest::newRow("boxes") << "select id_item_pedido_lote from tarvo_ven.item_pedido_lote order by 1" << "1000";
        QTest::newRow("a join from a box to another company's order")
            << "select count(*) from tarvo_ven.item_pedido_lote il, tarvo_ven.item_pedido ip where ip.sequencial_item_pedido (+) = il.sequencial_item_pedido"
            << "1";
    }

    void rowsOfOtherCompaniesAreNotThere()
    {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        m_fixture->db().exec(QStringLiteral(R"SQL(
INSERT INTO "tarvo_ven.pedido" VALUES (10, 1, '2024-03-05 00:00:00'), (30, 3, '2024-03-05 00:00:00');
INSERT INTO "tarvo_ven.item_pedido" VALUES (100, 10, NULL, 1), (300, 30, NULL, 1);
INSERT INTO "tarvo_ven.item_pedido_lote" VALUES (1000, 100, 1, '2024-03-01 00:00:00', 12.5), (3000, 300, 1, '2024-03-01 00:00:00', 9);
)SQL"));
        auto c = m_fixture->session();
        QCOMPARE(SubstituteFixture::rows(*c, sql), rows);
    }

    void sysdateFollowsTheServerClock()
    {
        const qint64 offset = 3 * 3600 + 60;
        m_fixture->db().setClockOffset(offset);
        auto c = m_fixture->connection();
        const std::unique_ptr<DriverCursor> cursor = c->execute(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"), {});
        QCOMPARE(cursor->columns().at(0).name, QStringLiteral("Data"));
        std::vector<QVariant> row;
        QVERIFY(cursor->fetch(row));
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime local = UtcDateTime::of(now.date(), now.time());
        QVERIFY(qAbs(local.secsTo(row[0].toDateTime()) - offset) <= 5);
        QCOMPARE(row[0].toDateTime().time().msec(), 0);
    }

    void traceMasksTheRolePassword()
    {
        QStringList trace;
        SubstituteServer::setTraceSink([&trace](const QString& user, const QString& sql, const BindList& binds) {
            QStringList b;
            for (const auto& bind : binds)
                b << bind.first + QLatin1Char('=') + bind.second.toString();
            trace << user + QStringLiteral(": ") + sql + (b.isEmpty() ? QString() : QStringLiteral(" [") + b.join(QLatin1Char(',')) + QLatin1Char(']'));
        });
        auto c = m_fixture->session();
        c->execute(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 1.0}});
        SubstituteServer::setTraceSink(nullptr);
        QCOMPARE(trace, (QStringList{QStringLiteral("TESTE: SET ROLE TARVO_USER IDENTIFIED BY ********"),
                                     QStringLiteral("TESTE: BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END; [empresa=1]")}));
    }

    // The process runs in the plant's locale, where the C library reads "," as the decimal
    // separator: numbers the server delivers keep their fractions all the same.
    void fractionsDoNotDependOnTheProcessLocale()
    {
        const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
        if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8"))
            QSKIP("the locale pt_BR.UTF-8 is not installed (scripts/install-deps.sh makes it available)");
        auto c = m_fixture->session();
        const QString sum = SubstituteFixture::rows(*c, QStringLiteral("select 12.5 + 0.25 from dual"));
        std::setlocale(LC_NUMERIC, previous.constData());
        QCOMPARE(sum, QStringLiteral("12.75"));
    }

    void cursorOutlivesItsConnection()
    {
        auto c = m_fixture->session();
        std::unique_ptr<DriverCursor> cursor = c->execute(QStringLiteral("select codigo_empresa from tarvo_fis.empresa order by 1"), {});
        c.reset();
        std::vector<QVariant> row;
        QVERIFY(cursor->fetch(row));
        QCOMPARE(row[0].toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(SubstituteServerTest)
#include "tst_substitute_server.moc"
