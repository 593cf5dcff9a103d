// The report window when the connection to the server is lost: between opening the window and
// clicking Visualiza, and in the middle of the code-list queries of the preview. The user gets
// the error box with the server's message, no half-built preview stays open, the window stays
// usable and the next click works once the server is back.

#include "DBLookupComboBox.h"
#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "DriverRegistry.h"
#include "LoadedModule.h"
#include "OffscreenPlatform.h"
#include "PreviewSeen.h"
#include "ScopedInteraction.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "SubstituteSession.h"
#include "TCF_Preview7.h"
#include "TF_RControlePreEmbarque.h"
#include "TGlobal_Library.h"

#include <QtTest>

namespace {

// The network between the module and its server.
struct Network
{
    bool down = false;
    std::function<bool(const QString& sql)> breaksAt; // the statement during which the link breaks
};

Network& network()
{
    static Network n;
    return n;
}

// The substitute server reached through that network, as an Oracle client sees a real one: a
// statement sent while the link is broken fails with ORA-03113 and leaves its session dead;
// logging on while the server cannot be reached fails with ORA-12541.
class FlakySession : public DriverSession
{
public:
    void open(const ConnectionParams& params) override
    {
        if (network().down)
            throw DatabaseError(QStringLiteral("ORA-12541"), QStringLiteral("TNS:no listener"));
        m_server.open(params);
    }

    std::unique_ptr<DriverCursor> execute(const QString& sql, const BindList& binds) override
    {
        if (m_dead)
            throw DatabaseError(QStringLiteral("ORA-03114"), QStringLiteral("not connected to ORACLE"));
        if (network().breaksAt && network().breaksAt(sql)) {
            network().breaksAt = nullptr;
            network().down = true;
        }
        if (network().down) {
            m_dead = true;
            throw DatabaseError(QStringLiteral("ORA-03113"), QStringLiteral("end-of-file on communication channel"));
        }
        return m_server.execute(sql, binds);
    }

private:
    SubstituteSession m_server;
    bool m_dead = false;
};

} // namespace

class ReportWindowFaultsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<ScopedInteraction> m_ui;
    std::unique_ptr<LoadedModule> m_module;

    QStringList errors() const { return m_ui->texts(ScopedInteraction::Box::Error); }

    PreviewSeen clickVisualiza(TF_RControlePreEmbarque& form) { return PreviewSeen::clickVisualiza(*m_ui, form); }

private Q_SLOTS:
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        m_fixture = std::make_unique<SubstituteFixture>();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        // Two products: two code-list queries, one page each.
        m_fixture->db().exec(QStringLiteral(R"SQL(
INSERT INTO "tarvo_fis.empresa" VALUES (1, 'FRIGO UM', 'CAMPO GRANDE', 'MS', 1234);
INSERT INTO "tarvo_pec.destino_abate" VALUES (1, 'CHINA', 'CN');
INSERT INTO "tarvo_ven.produto" VALUES (1, 11, 'BIFE', 'CAIXA', 'SCO'), (2, 11, 'COSTELA', 'CAIXA', 'SCO');
INSERT INTO "tarvo_mat.material" VALUES (11);
INSERT INTO "tarvo_ven.pedido" VALUES (10, 1, '%1');
INSERT INTO "tarvo_ven.item_pedido" VALUES (100, 10, NULL, 1);
INSERT INTO "tarvo_ven.item_pedido_lote" VALUES (1000, 100, 1, '2024-03-01 00:00:00', 12.5), (1001, 100, 2, '2024-03-01 00:00:00', 20);
)SQL").arg(today));
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_fixture->settingsFile()));
        DriverRegistry::add(QStringLiteral("flaky"), [] { return std::make_unique<FlakySession>(); });
    }

    void init()
    {
        m_ui = std::make_unique<ScopedInteraction>();
        network() = Network();
        m_module = std::make_unique<LoadedModule>(m_fixture->connectText(QStringLiteral("1")), QStringLiteral("flaky"));
    }

    void cleanup()
    {
        m_module.reset();
        m_ui.reset();
    }

    void aLostConnection_data()
    {
        QTest::addColumn<QString>("lost");
        QTest::addColumn<QString>("error");
        // A report command reads its rows and codes on a session it logs on for itself: with the
        // link down, that logon finds no listener; broken mid-way, the reading ends before a preview.
        QTest::newRow("between opening the window and clicking Visualiza") << "before the click" << "ORA-12541: TNS:no listener";
        QTest::newRow("in the middle of the code-list queries")
            << "at the second code list" << "ORA-03113: end-of-file on communication channel";
    }

    void aLostConnection()
    {
        QFETCH(QString, lost);
        QFETCH(QString, error);
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.DBLookupComboBox1->setKeyValue(1);
        if (lost == QLatin1String("before the click")) {
            network().down = true;
        } else {
            network().breaksAt = [codeLists = 0](const QString& sql) mutable {
                return sql.contains(QLatin1String("SELECT DISTINCT v.codigo_rastreabilidade")) && ++codeLists == 2;
            };
        }

        const PreviewSeen failed = clickVisualiza(form);
        QCOMPARE(errors(), QStringList{error});
        QVERIFY(!failed.opened);
        QVERIFY2(!failed.leftOpen, "no half-built preview stays on screen");
        QVERIFY(!form.botaoClicado());
        QVERIFY(!CF_Preview7);

        // While the server is still down, the next click says so.
        m_ui->boxes.clear();
        const PreviewSeen down = clickVisualiza(form);
        QCOMPARE(errors(), QStringList{"ORA-12541: TNS:no listener"});
        QVERIFY(!down.opened);

        // Once it is back, the next click connects again and shows the whole report.
        network().down = false;
        m_ui->boxes.clear();
        const PreviewSeen back = clickVisualiza(form);
        QCOMPARE(errors(), QStringList());
        QVERIFY(back.opened);
        QCOMPARE(back.pages, 2);
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(ReportWindowFaultsTest)
#include "tst_report_window_faults.moc"
