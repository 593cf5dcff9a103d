// The report window while the server works on its rows: it paints and takes keys, refuses a
// second command, and Cancelar stops the statement on the server; the next command then works.
// On both servers: the substitute (a table the statement reads made endless with a recursive
// query) and the PostgreSQL server the test command started (a function the statement calls made
// to sleep), whose activity view shows what still runs.

#include "BackgroundRun.h"
#include "DBLookupComboBox.h"
#include "DateEdit.h"
#include "DeploymentSettings.h"
#include "LoadedModule.h"
#include "OffscreenPlatform.h"
#include "PaintCounter.h"
#include "Person.h"
#include "PostgresAdmin.h"
#include "PreEmbarqueReportData.h"
#include "PreviewSeen.h"
#include "RowSet.h"
#include "ScopedInteraction.h"
#include "SlowTraceability.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "TF_RControlePreEmbarque.h"
#include "TGlobal_Library.h"
#include "TNumEdit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

namespace {

const QDate Day(2024, 3, 5);

QString pgDir()
{
    return qEnvironmentVariable("PREEMBARQUE_PG_DIR");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ReportWindowResponsiveTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<PostgresAdmin> m_dba;
    std::unique_ptr<ScopedInteraction> m_ui;

    QStringList errors() const { return m_ui->texts(ScopedInteraction::Box::Error); }

    template <size_t N>
    void runAsTheDba(const char* const (&statements)[N])
    {
        for (const char* statement : statements) {
            const QString answer = m_dba->run(QLatin1String(statement));
            QVERIFY2(!answer.startsWith(QLatin1String("error")), qPrintable(answer));
        }
    }

    // The module loaded for the server of the row, and how to make its report's statement slow and
    // quick again; false (with the test skipped) where that server is not at hand.
    bool loadModule(const QString& server, std::unique_ptr<LoadedModule>& module, std::function<void()>& slow,
                    std::function<void()>& quick)
    {
        if (server == QLatin1String("postgres")) {
            if (!m_dba)
                return false;
            qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(pgDir() + QStringLiteral("/demo/preembarque.conf")));
            module = std::make_unique<LoadedModule>(readFile(pgDir() + QStringLiteral("/demo/connect.txt")));
            slow = [this] { runAsTheDba(SlowTraceability::slowFunction); };
            quick = [this] { runAsTheDba(SlowTraceability::quickFunction); };
            return true;
        }
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_fixture->settingsFile()));
        module = std::make_unique<LoadedModule>(m_fixture->connectText(QStringLiteral("1")));
        slow = [this] { m_fixture->makeMaterialsEndless(); };
        quick = [this] { m_fixture->makeMaterialsPlain(); };
        return true;
    }

    // Runs the check once, inside the command's own wait, as soon as the run says it queries.
    static void onceTheQueryRuns(TF_RControlePreEmbarque& form, std::function<void()> check)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(form.rowsRun(), &BackgroundRun::progressed, &form, [connection, check](const QString&) {
            QObject::disconnect(*connection);
            check();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().exec(QStringLiteral(R"SQL(
INSERT INTO "tarvo_fis.empresa" VALUES (1, 'FRIGO UM', 'CAMPO GRANDE', 'MS', 1234);
INSERT INTO "tarvo_pec.destino_abate" VALUES (1, 'CHINA', 'CN'), (2, 'CHILE', 'CL');
INSERT INTO "tarvo_ven.produto" VALUES (1, 11, 'BIFE', 'CAIXA', 'SCO');
INSERT INTO "tarvo_mat.material" VALUES (11);
INSERT INTO "tarvo_ven.pedido" VALUES (10, 1, '2024-03-05 00:00:00');
INSERT INTO "tarvo_ven.item_pedido" VALUES (100, 10, NULL, 2);
INSERT INTO "tarvo_ven.item_pedido_lote" VALUES (1000, 100, 1, '2024-03-01 00:00:00', 12.5);
)SQL"));
        if (!pgDir().isEmpty()) {
            m_dba = std::make_unique<PostgresAdmin>(QStringLiteral("responsive-dba"));
            QCOMPARE(m_dba->run(QStringLiteral("SELECT 1")), QStringLiteral("1"));
        }
    }

    void init() { m_ui = std::make_unique<ScopedInteraction>(); }
    void cleanup() { m_ui.reset(); }

    void theWindowAnswersAndCancelStopsTheStatement_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("command");
        for (const char* server : {"substitute", "postgres"}) {
            for (const char* command : {"B_Visualiza", "B_Imprime"})
                QTest::addRow("%s, %s", server, command) << server << command;
        }
    }

    void theWindowAnswersAndCancelStopsTheStatement()
    {
        QFETCH(QString, server);
        QFETCH(QString, command);
        std::unique_ptr<LoadedModule> module;
        std::function<void()> slow;
        std::function<void()> quick;
        if (!loadModule(server, module, slow, quick))
            QSKIP("PREEMBARQUE_PG_DIR is not set: run through CTest, which starts the server first");

        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.cxDateEditData->setDate(Day);
        form.DBLookupComboBox1->setKeyValue(2);
        slow();
        auto undo = qScopeGuard([&] { quick(); });
        QToolButton* button = form.findChild<QToolButton*>(command);
        QVERIFY(button);
        int previews = 0;
        int printDialogs = 0;
        m_ui->onModal = [&](QDialog*) {
            ++previews;
            return 0;
        };
        m_ui->onPrint = [&](QPrinter&) {
            ++printDialogs;
            return false;
        };

        bool checked = false;
        onceTheQueryRuns(form, [&] {
            // Cancelled however the checks end: the statement would otherwise run for good.
            const auto cancel = qScopeGuard([&] {
                if (form.rowsRun()->isRunning())
                    Person::click(form.B_Cancela);
            });
            // Until the server has the statement in hand (on PostgreSQL its activity shows it).
            if (m_dba && server == QLatin1String("postgres"))
                QTRY_COMPARE_WITH_TIMEOUT(m_dba->run(QLatin1String(SlowTraceability::moduleRunning)), QStringLiteral("1"), 30000);
            QVERIFY(form.rowsRun()->isRunning());
            QVERIFY(form.B_Cancela->isVisible());
            QVERIFY(form.L_Aguarde->text().startsWith(QLatin1String("Consultando")));

            // A repaint asked for is painted, and a key typed into a field reaches it, by the
            // window's own event loop while the statement still runs.
            PaintCounter counter;
            form.L_Aguarde->installEventFilter(&counter);
            form.update();
            Person::click(form.EditPedido);
            QVERIFY(form.EditPedido->hasFocus());
            form.EditPedido->selectAll();
            QCoreApplication::postEvent(form.EditPedido, new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7")));
            QCoreApplication::postEvent(form.EditPedido, new QKeyEvent(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7")));
            QCoreApplication::processEvents();
            form.L_Aguarde->removeEventFilter(&counter);
            QVERIFY(counter.paints > 0);
            QCOMPARE(form.EditPedido->text(), QStringLiteral("7"));
            QVERIFY(form.rowsRun()->isRunning());

            // A second command meanwhile is refused without a word; the first one goes on.
            Person::click(form.B_Visualiza);
            Person::click(form.B_Imprime);
            QCOMPARE(errors(), QStringList());
            QVERIFY(form.botaoClicado());
            QVERIFY(form.rowsRun()->isRunning());
            checked = true;
        });
        // A safety net, no measure: a statement the module failed to stop is stopped by the DBA
        // long after, so that the test fails instead of waiting for the hour.
        bool stoppedByTheDba = false;
        QTimer dba;
        dba.setSingleShot(true);
        connect(&dba, &QTimer::timeout, this, [&] {
            if (m_dba && form.rowsRun()->isRunning())
                stoppedByTheDba = m_dba->run(QStringLiteral("SELECT count(pg_cancel_backend(pid)) FROM pg_stat_activity"
                                                            " WHERE usename = 'DEMO' AND state = 'active'"))
                                      .toInt()
                    > 0;
        });
        connect(form.B_Cancela, &QPushButton::clicked, &dba, [&dba] { dba.start(60000); });
        Person::click(button);
        QVERIFY2(checked, "the command ended before its statement ran");
        QVERIFY2(!stoppedByTheDba, "Cancelar did not stop the statement on the server");

        // The window as before the command: no message, no preview nor print dialog, no rows, and
        // nothing of the module still runs on the server.
        QCOMPARE(errors(), QStringList());
        QCOMPARE(previews, 0);
        QCOMPARE(printDialogs, 0);
        QVERIFY(!form.rowsRun()->isRunning());
        QCOMPARE(form.rowsRun()->outcome(), BackgroundRun::Outcome::Cancelled);
        QVERIFY(!form.B_Cancela->isVisible());
        QCOMPARE(form.L_Aguarde->text(), QString());
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!form.botaoClicado());
        QVERIFY(!form.data()->cds_Relatorio->isActive());
        QCOMPARE(form.EditPedido->Value(), 7.0);
        if (m_dba && server == QLatin1String("postgres"))
            QCOMPARE(m_dba->run(QLatin1String(SlowTraceability::moduleRunning)), QStringLiteral("0"));

        // The next command works and shows the rows.
        undo.dismiss();
        quick();
        form.EditPedido->setValue(0);
        m_ui->onModal = nullptr;
        const PreviewSeen seen = PreviewSeen::clickVisualiza(*m_ui, form);
        QCOMPARE(errors(), QStringList());
        QVERIFY(seen.opened);
        QVERIFY(seen.pages > 0);
        QVERIFY(form.data()->cds_Relatorio->recordCount() > 0);
    }

    // Closing the window while the rows load stops them: nothing is shown afterwards.
    void closingTheWindowCancels()
    {
        std::unique_ptr<LoadedModule> module;
        std::function<void()> slow;
        std::function<void()> quick;
        QVERIFY(loadModule(QStringLiteral("substitute"), module, slow, quick));
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.cxDateEditData->setDate(Day);
        form.DBLookupComboBox1->setKeyValue(2);
        slow();
        auto undo = qScopeGuard([&] { quick(); });
        int previews = 0;
        m_ui->onModal = [&](QDialog*) {
            ++previews;
            return 0;
        };
        onceTheQueryRuns(form, [&] {
            Person::click(form.EditPedido);
            Person::press(Qt::Key_S, Qt::AltModifier);
        });
        Person::click(form.B_Visualiza);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.rowsRun()->outcome(), BackgroundRun::Outcome::Cancelled);
        QCOMPARE(previews, 0);
        QCOMPARE(errors(), QStringList());
    }
};

QTEST_MAIN(ReportWindowResponsiveTest)
#include "tst_report_window_responsive.moc"
