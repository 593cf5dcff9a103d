// Statements run away from the thread that asks for them: on a connection of the run's own, set up
// by the same hooks, with progress and the end back on the asking thread, errors handed back
// rather than thrown across threads, and a cancel that stops the statement on the server.

#include "BackgroundRun.h"
#include "DatabaseError.h"
#include "ErrorOf.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <thread>

namespace {

// Far beyond what a run here takes: only a run that never ends meets it.
constexpr int EndLimitMs = 120000;

QString firstValue(Connection& connection, const QString& sql)
{
    std::unique_ptr<DriverCursor> cursor = connection.execute(sql, {});
    std::vector<QVariant> row;
    return cursor && cursor->fetch(row) ? SubstituteFixture::render(row.at(0)) : QString();
}

} // namespace

class BackgroundRunTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<Connection> m_model; // the connection a run takes its settings from

    static bool waitForEnd(BackgroundRun& run)
    {
        QSignalSpy ended(&run, &BackgroundRun::finished);
        return !run.isRunning() || ended.wait(EndLimitMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        m_fixture->db().exec(QStringLiteral(R"SQL(
INSERT INTO "tarvo_mat.material" VALUES (11), (12), (13);
)SQL"));
        m_model = m_fixture->connection();
        // The role comes with every logon, as the session data module sets it up.
        m_model->setAfterConnect([](Connection& c) {
            c.execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + SubstituteFixture::RolePassword, {});
        });
    }

    // The run's connection is its own, logged on in the run's thread with the model's hooks; the
    // model stays closed. Progress and the end arrive on the asking thread.
    void rowsAndProgressComeBack()
    {
        BackgroundRun run(*m_model);
        QThread* asking = QThread::currentThread();
        QStringList progress;
        QList<QThread*> progressThreads;
        connect(&run, &BackgroundRun::progressed, this, [&](const QString& text) {
            progress << text;
            progressThreads << QThread::currentThread();
        });
        QString count;
        bool ranElsewhere = false;
        run.start([&](Connection& connection, BackgroundRun& self) {
            ranElsewhere = QThread::currentThread() != asking && connection.isConnected();
            self.progress(QStringLiteral("contando"));
            count = firstValue(connection, QStringLiteral("select count(*) from tarvo_mat.material"));
            self.progress(QStringLiteral("pronto"));
        });
        QVERIFY(run.isRunning());
        QVERIFY(waitForEnd(run));
        QCOMPARE(run.outcome(), BackgroundRun::Outcome::Succeeded);
        QVERIFY(!run.error());
        QVERIFY(ranElsewhere);
        QCOMPARE(count, QStringLiteral("3"));
        QCOMPARE(progress, (QStringList{"contando", "pronto"}));
        QCOMPARE(progressThreads, (QList<QThread*>{asking, asking}));
        QVERIFY(!m_model->isConnected());
    }

    // A server error ends the run as failed and comes back whole, to be raised on the asking
    // thread; the next run on the same object works.
    void aServerErrorComesBackWithTheEnd()
    {
        BackgroundRun run(*m_model);
        run.start([](Connection& connection, BackgroundRun&) { firstValue(connection, QStringLiteral("select x from tarvo_mat.nada")); });
        QVERIFY(waitForEnd(run));
        QCOMPARE(run.outcome(), BackgroundRun::Outcome::Failed);
        const std::exception_ptr error = run.error();
        QVERIFY(error);
        QCOMPARE(errorOf<DatabaseError>([&] { std::rethrow_exception(error); }), QStringLiteral("ORA-00942: table or view does not exist: TARVO_MAT.NADA"));

        QString count;
        run.start([&](Connection& connection, BackgroundRun&) {
            count = firstValue(connection, QStringLiteral("select count(*) from tarvo_mat.material"));
        });
        QVERIFY(waitForEnd(run));
        QCOMPARE(run.outcome(), BackgroundRun::Outcome::Succeeded);
        QCOMPARE(count, QStringLiteral("3"));
    }

    // A cancel stops a statement that would never end, whether it came while the statement ran or
    // just before it started (between two statements, where the server had nothing to stop). The
    // statement fails with Oracle's cancel error in the run's thread, and the run ends cancelled.
    void cancelStopsTheStatement_data()
    {
        QTest::addColumn<bool>("beforeTheStatement");
        QTest::newRow("while it runs") << false;
        QTest::newRow("just before it starts") << true;
    }

    void cancelStopsTheStatement()
    {
        QFETCH(bool, beforeTheStatement);
        m_fixture->makeMaterialsEndless();
        const auto plain = qScopeGuard([this] { m_fixture->makeMaterialsPlain(); });
        BackgroundRun run(*m_model);
        QString statementError;
        run.start([&](Connection& connection, BackgroundRun& self) {
            self.progress(QStringLiteral("começando"));
            if (beforeTheStatement) {
                // The work goes on without looking: the cancel has to reach the statement itself.
                while (!self.isCancelled())
                    std::this_thread::yield();
            }
            statementError = errorOf<DatabaseError>([&] { firstValue(connection, QStringLiteral("select count(*) from tarvo_mat.material")); });
        });
        QSignalSpy started(&run, &BackgroundRun::progressed);
        QVERIFY(started.wait(EndLimitMs));
        run.cancel();
        QVERIFY(waitForEnd(run));
        QCOMPARE(run.outcome(), BackgroundRun::Outcome::Cancelled);
        QVERIFY(!run.error());
        QCOMPARE(statementError, QStringLiteral("ORA-01013: user requested cancel of current operation"));
    }

    // A run still going when its object goes is cancelled and waited for.
    void aRunLeftGoingEndsWithItsObject()
    {
        m_fixture->makeMaterialsEndless();
        const auto plain = qScopeGuard([this] { m_fixture->makeMaterialsPlain(); });
        QString statementError;
        {
            BackgroundRun run(*m_model);
            run.start([&](Connection& connection, BackgroundRun& self) {
                self.progress(QStringLiteral("começando"));
                statementError = errorOf<DatabaseError>([&] { firstValue(connection, QStringLiteral("select count(*) from tarvo_mat.material")); });
            });
            QSignalSpy started(&run, &BackgroundRun::progressed);
            QVERIFY(started.wait(EndLimitMs));
        }
        QCOMPARE(statementError, QStringLiteral("ORA-01013: user requested cancel of current operation"));
    }
};

QTEST_GUILESS_MAIN(BackgroundRunTest)
#include "tst_background_run.moc"
