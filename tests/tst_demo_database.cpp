// The demo database: what it writes, that it refuses to overwrite, that a seed gives the same
// day, and that the day holds the cases the report must get right.

#include "Connection.h"
#include "DemoDatabase.h"
#include "DeploymentSettings.h"
#include "ErrorOf.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SubstituteServer.h"
#include "UtcDateTime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDate Day(2024, 3, 5);

DemoDatabase::Summary make(const QString& dir, quint64 seed)
{
    DemoDatabase::Options options;
    options.directory = dir;
    options.boxes = 600;
    options.seed = seed;
    options.date = Day;
    return DemoDatabase::create(options);
}

QByteArray contentHash(const QString& path)
{
    SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& table : SubstituteDatabase::tableNames()) {
        auto st = db.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
        while (st->step()) {
            for (int c = 0; c < st->columnCount(); ++c)
                hash.addData(st->columnValue(c).toString().toUtf8() + '|');
        }
    }
    return hash.result();
}

} // namespace

class DemoDatabaseTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    DemoDatabase::Summary m_summary;
    std::unique_ptr<Connection> m_session;

private Q_SLOTS:
    void initTestCase()
    {
        SubstituteServer::registerDriver();
        m_summary = make(m_dir.filePath(QStringLiteral("a")), 7);
        QFile connect(m_summary.connectFile);
        QVERIFY(connect.open(QIODevice::ReadOnly));
        const ConnectionParams text = ConnectionParams::parse(QString::fromLocal8Bit(connect.readAll()));
        QCOMPARE(text.value(QStringLiteral("SERVER NAME")), m_summary.databaseFile);
        QCOMPARE(text.value(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
        m_session = std::make_unique<Connection>();
        m_session->setDriverName(QLatin1String(SubstituteServer::DriverName));
        m_session->setParam(Connection::DatabaseParam, text.value(QStringLiteral("SERVER NAME")));
        m_session->setParam(Connection::UserNameParam, text.value(QStringLiteral("USER NAME")));
        m_session->setParam(Connection::PasswordParam, text.value(QStringLiteral("PASSWORD")));
        const DeploymentSettings settings = DeploymentSettings::fromFile(m_summary.settingsFile);
        QCOMPARE(settings.driver(), QStringLiteral("substitute"));
        m_session->execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + settings.rolePassword(), {});
    }

    void secretsAreReadableByTheirOwnerOnly()
    {
        for (const QString& path : {m_summary.connectFile, m_summary.settingsFile})
            QCOMPARE(QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void refusesAFolderThatHoldsFiles()
    {
        QVERIFY(errorOf<std::runtime_error>([&] { make(m_dir.filePath(QStringLiteral("a")), 7); }).contains(QLatin1String("already holds files")));
    }

    // A killed run leaves its private folder; the next run into the folder removes it, and
    // leaves alone one whose run still goes.
    void aKilledRunsLeftoversGoWithTheNextRun()
    {
        const QString killed = m_dir.filePath(QStringLiteral("killed"));
        QVERIFY(QDir().mkpath(killed + QStringLiteral("/.demo-Ab3xYz")));
        QFile half(killed + QStringLiteral("/.demo-Ab3xYz/preembarque.db"));
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write("SQLite format 3");
        half.close();
        make(killed, 7);
        QCOMPARE(QDir(killed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"connect.txt", "preembarque.conf", "preembarque.db"}));

        const QString running = m_dir.filePath(QStringLiteral("running"));
        QVERIFY(QDir().mkpath(running + QStringLiteral("/.demo-Cd4wVu")));
        QLockFile live(running + QStringLiteral("/.demo-Cd4wVu/.lock"));
        QVERIFY(live.tryLock(0));
        QVERIFY(errorOf<std::runtime_error>([&] { make(running, 7); }).contains(QLatin1String("already holds files")));
        QVERIFY(QFileInfo::exists(running + QStringLiteral("/.demo-Cd4wVu/.lock")));

        // Killed between creating its lock file and writing its name in it.
        const QString nameless = m_dir.filePath(QStringLiteral("nameless"));
        QVERIFY(QDir().mkpath(nameless + QStringLiteral("/.demo-Ef5vUt")));
        QFile empty(nameless + QStringLiteral("/.demo-Ef5vUt/.lock"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        make(nameless, 7);
        QCOMPARE(QDir(nameless).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"connect.txt", "preembarque.conf", "preembarque.db"}));
    }

    void sameSeedGivesTheSameDay()
    {
        make(m_dir.filePath(QStringLiteral("b")), 7);
        make(m_dir.filePath(QStringLiteral("c")), 8);
        const QByteArray a = contentHash(m_summary.databaseFile);
        QCOMPARE(contentHash(m_dir.filePath(QStringLiteral("b/preembarque.db"))), a);
        QVERIFY(contentHash(m_dir.filePath(QStringLiteral("c/preembarque.db"))) != a);
    }

    void holdsTheCasesOfTheReport_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        const QString onDay = QStringLiteral(" p.data_faturamento = to_date('05/03/2024', 'DD/MM/YYYY') ");
        const QString boxesOfDay = QStringLiteral(" from tarvo_ven.pedido p, tarvo_ven.item_pedido ip, tarvo_ven.item_pedido_lote il "
                                                  "where ip.sequencial_pedido = p.sequencial_pedido and il.sequencial_item_pedido = ip.sequencial_item_pedido and")
            + onDay;
        QTest::newRow("a company the demo login may not use") << "select count(*) from tarvo_fis.empresa where TARVO.PERMISSAO_EMPRESA(codigo_empresa) = 0" << "1";
        QTest::newRow("a company code above 99 the login may use") << "select count(*) from tarvo_fis.empresa where codigo_empresa > 99 and TARVO.PERMISSAO_EMPRESA(codigo_empresa) = 1" << "1";
        QTest::newRow("two shipped products share a description") << "select count(*) from (select pr.descricao from tarvo_ven.produto pr," + boxesOfDay.mid(6) + "and pr.sequencial_produto = il.sequencial_produto group by pr.descricao having count(distinct pr.sequencial_produto) > 1)" << "1";
        QTest::newRow("CCO lots made in-house and bought in") << "select count(distinct l.producao) from tarvo_pcp.lote_entrada l, tarvo_ven.produto pr, tarvo_ven.item_pedido_lote il where l.id_item_pedido_lote = il.id_item_pedido_lote and pr.sequencial_produto = il.sequencial_produto and pr.tipo_classificacao = 'CCO'" << "2";
        QTest::newRow("a box of the day without a lot") << "select decode(count(*), 0, 'no', 'yes') from tarvo_pcp.lote_entrada l," + boxesOfDay.mid(6) + "and il.id_item_pedido_lote = l.id_item_pedido_lote(+) and l.id_item_pedido_lote is null" << "yes";
        QTest::newRow("a lot without a label") << "select decode(count(*), 0, 'no', 'yes') from tarvo_pcp.lote_entrada where id_item_tabela_pcp is null" << "yes";
        QTest::newRow("an order invoiced in the afternoon") << "select to_char(data_faturamento, 'HH24:MI') from tarvo_ven.pedido where trunc(data_faturamento) = to_date('05/03/2024', 'DD/MM/YYYY') and data_faturamento <> trunc(data_faturamento)" << "14:35";
        QTest::newRow("a destination missing from the destination table") << "select count(*) from tarvo_ven.item_pedido ip, tarvo_ven.ordem_venda ov, tarvo_pec.destino_abate d, tarvo_ven.pedido p where p.sequencial_pedido = ip.sequencial_pedido and" + onDay + "and ov.id_ordem_venda(+) = ip.id_ordem_venda and d.id_destino_abate(+) = nvl(ov.id_destino_abate, ip.id_destino_abate) and d.id_destino_abate is null" << "1";
        QTest::newRow("package kinds as plants keep them, short codes") << "select count(*) from tarvo_ven.produto where length(especie_volume) > 2" << "0";
        QTest::newRow("boxes and bags among the day's products") << "select count(distinct pr.especie_volume) from tarvo_ven.produto pr," + boxesOfDay.mid(6) + "and pr.sequencial_produto = il.sequencial_produto" << "2";
        QTest::newRow("a shipped product without material") << "select count(distinct pr.sequencial_produto) from tarvo_ven.produto pr, tarvo_mat.material ma," + boxesOfDay.mid(6) + "and pr.sequencial_produto = il.sequencial_produto and ma.codigo_material(+) = pr.codigo_material and ma.codigo_material is null" << "1";
    }

    void holdsTheCasesOfTheReport()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(SubstituteFixture::rows(*m_session, sql), expected);
    }

    void summaryCountsTheDay()
    {
        QCOMPARE(m_summary.date, Day);
        QCOMPARE(m_summary.companies.size(), 4);
        QCOMPARE(m_summary.destinations.size(), 8);
        // Orders and boxes of the day: the day holds other companies' too, and the demo login sees
        // those of the companies it may work with alone, asked for them or not.
        const QString day = QStringLiteral(
            "from tarvo_ven.pedido p, tarvo_ven.item_pedido ip, tarvo_ven.item_pedido_lote il "
            "where ip.sequencial_pedido = p.sequencial_pedido and il.sequencial_item_pedido = ip.sequencial_item_pedido "
            "and p.data_faturamento = :d");
        const QString withRight = QStringLiteral(" and TARVO.PERMISSAO_EMPRESA(p.codigo_empresa) = 1");
        const BindList binds{{QStringLiteral("d"), UtcDateTime::of(Day, QTime(0, 0))}};
        QVERIFY(m_summary.orders > m_summary.ordersWithRight);
        QVERIFY(m_summary.boxes > m_summary.boxesWithRight);
        QCOMPARE(SubstituteFixture::rows(*m_session, QStringLiteral("select count(distinct p.sequencial_pedido), count(*) ") + day, binds),
                 QStringLiteral("%1|%2").arg(m_summary.ordersWithRight).arg(m_summary.boxesWithRight));
        QCOMPARE(SubstituteFixture::rows(*m_session, QStringLiteral("select count(distinct p.sequencial_pedido), count(*) ") + day + withRight, binds),
                 QStringLiteral("%1|%2").arg(m_summary.ordersWithRight).arg(m_summary.boxesWithRight));
        QVERIFY(m_summary.ordersWithRight > 0 && m_summary.ordersWithRight < m_summary.orders);
    }
};

QTEST_GUILESS_MAIN(DemoDatabaseTest)
#include "tst_demo_database.moc"
