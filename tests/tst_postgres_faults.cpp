// Many workstations, one server: the report window against the real PostgreSQL server when the
// server side goes wrong on a busy day. A DBA ends the module's session, the server restarts for
// maintenance, another session's lock holds the report's rows past the statement timeout: the
// user gets the error box with the server's message, no half-built preview stays open, and the
// next click works. A server that stops answering altogether (its process stopped in the middle
// of the report, a listener that never answers the logon) holds the window no longer than the
// deployment's timeouts and a margin: the module ends the session itself, and the next command
// connects again. Passwords, verifiers and salts stay out of the server's log whatever it logs,
// and what the session set-up writes stays in its own session.

#include "Connection.h"
#include "ConnectionParams.h"
#include "DatabaseError.h"
#include "DeploymentSettings.h"
#include "LoadedModule.h"
#include "DriverRegistry.h"
#include "Emulation.h"
#include "ErrorOf.h"
#include "OffscreenPlatform.h"
#include "PostgresAdmin.h"
#include "PostgresDialect.h"
#include "PostgresServer.h"
#include "PostgresSetup.h"
#include "PreEmbarqueModule.h"
#include "PreviewSeen.h"
#include "QtSqlDriverSession.h"
#include "ScopedInteraction.h"
#include "TCF_Preview7.h"
#include "TF_RControlePreEmbarque.h"
#include "TGlobal_Library.h"
#include "DBLookupComboBox.h"
#include "DateEdit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(Q_OS_UNIX)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// What the module reports when the server does not answer within the test's statement timeout
// of 2 s and the margin.
const char* const ServerSilent =
    "ORA-03113: end-of-file on communication channel (the server did not answer within 7 s: the client ended the session)";

QString pgDir()
{
    return qEnvironmentVariable("PREEMBARQUE_PG_DIR");
}

// The server's log: in the cluster's folder, which a root user's server keeps elsewhere.
QString serverLog()
{
    QFile elsewhere(pgDir() + QStringLiteral("/data-path"));
    const QString data =
        elsewhere.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(elsewhere.readAll()).trimmed() : pgDir() + QStringLiteral("/data");
    return data + QStringLiteral("/server.log");
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Where the test acts as the DBA does: right before the module sends a statement.
std::function<void(const QString& sql)>& beforeStatement()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Runs what the test does as the DBA on the test's own thread, where its sessions live, also when
// the module sends the statement from a thread of its own (the report's rows): that thread waits
// while the test's thread, waiting on the rows in its event loop, does it.
void asTheDba(const std::function<void()>& action)
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        action();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), action, Qt::BlockingQueuedConnection);
}

// The module's real PostgreSQL session, watched.
class WatchedSession : public DriverSession
{
public:
    void open(const ConnectionParams& params) override { m_session.open(params); }
    std::unique_ptr<DriverCursor> execute(const QString& sql, const BindList& binds) override
    {
        if (beforeStatement())
            beforeStatement()(sql);
        return m_session.execute(sql, binds);
    }
    bool cancel() override { return m_session.cancel(); }

private:
    QtSqlDriverSession m_session{std::make_unique<PostgresDialect>()};
};

// The superuser's own session, outside the module, and what a DBA does to the module's sessions.
class Dba : public PostgresAdmin
{
public:
    Dba()
        : PostgresAdmin(QStringLiteral("dba"))
    {
    }
    // The server processes of the module's sessions, by process id, comma-separated.
    QString moduleProcesses()
    {
        return run(QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_stat_activity"
                                  " WHERE usename = 'DEMO' AND application_name = 'preembarque'"));
    }
    // The server process of the module's session that logged on last.
    QString newestModuleProcess()
    {
        return run(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE usename = 'DEMO' AND application_name = 'preembarque'"
                                  " ORDER BY backend_start DESC LIMIT 1"));
    }
    // Ends every session the module has open, as pg_terminate_backend from a DBA's console.
    int endModuleSessions()
    {
        return run(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                                  " WHERE usename = 'DEMO' AND application_name = 'preembarque'"))
            .toInt();
    }
};


// Runs its action once: when it goes out of scope, or after its limit if that comes first. A
// fault the test makes (a stopped server process, a listener that never answers) so ends even
// while the module waits on it for good: the test fails instead of hanging, and the server goes
// on for the tests after it.
class ScopedUndo
{
public:
    ScopedUndo(std::chrono::seconds limit, std::function<void()> action)
        : m_action(std::move(action))
        , m_thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_changed.wait_for(lock, limit, [this] { return m_leaving; })) {
                lock.unlock();
                undo();
            }
        })
    {
    }
    ~ScopedUndo()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_leaving = true;
        }
        m_changed.notify_one();
        m_thread.join();
        undo();
    }
    ScopedUndo(const ScopedUndo&) = delete;
    ScopedUndo& operator=(const ScopedUndo&) = delete;

private:
    void undo() { std::call_once(m_once, m_action); }

    std::function<void()> m_action;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_leaving = false;
    std::once_flag m_once;
    std::thread m_thread; // last: it starts once the rest is made
};

// Far past the deadline the module keeps: a fault the module did not end by then is undone.
constexpr std::chrono::seconds FaultLimit{60};

} // namespace

class PostgresFaultsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScopedInteraction> m_ui;
    std::unique_ptr<LoadedModule> m_module;
    std::unique_ptr<Dba> m_dba;
    QTemporaryDir m_dir;
    QString m_settings; // the demo's settings with short timeouts
#if defined(Q_OS_UNIX)
    pid_t m_stopped = 0; // the server process stopped last
#endif

    QStringList errors() const { return m_ui->texts(ScopedInteraction::Box::Error); }

    PreviewSeen clickVisualiza(TF_RControlePreEmbarque& form) { return PreviewSeen::clickVisualiza(*m_ui, form); }

    void openWindow(TF_RControlePreEmbarque& form)
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.cxDateEditData->setDate(QDate(2024, 3, 5));
        form.DBLookupComboBox1->setKeyValue(2);
    }

#if defined(Q_OS_UNIX)
    // Stops the server process of the module's session that logged on last (the one that is about
    // to run a statement), as a hung server or a machine that froze does: it takes the statement
    // and never answers. Continued by the returned object.
    std::unique_ptr<ScopedUndo> stopModuleProcess()
    {
        const QString processes = m_dba->newestModuleProcess();
        bool ok = false;
        const pid_t pid = pid_t(processes.toLongLong(&ok));
        if (!ok || pid <= 0) {
            qWarning("the module's sessions on the server: \"%s\"", qPrintable(processes));
            return nullptr;
        }
        if (::kill(pid, SIGSTOP) != 0)
            return nullptr;
        m_stopped = pid;
        return std::make_unique<ScopedUndo>(FaultLimit, [pid] { ::kill(pid, SIGCONT); });
    }

    // The stopped process, continued, has found its session ended and is gone.
    void verifyStoppedProcessGone()
    {
        const QString query = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(m_stopped);
        QTRY_COMPARE_WITH_TIMEOUT(m_dba->run(query), QStringLiteral("0"), 30000);
    }
#endif

    // The statement's answer in the first column of its first row, on the module's connection.
    QString moduleAnswer(const QString& sql)
    {
        std::unique_ptr<DriverCursor> cursor = Global_Library->DBXConnection->execute(sql, {});
        std::vector<QVariant> row;
        return cursor && cursor->fetch(row) ? row.at(0).toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        if (pgDir().isEmpty())
            QSKIP("PREEMBARQUE_PG_DIR is not set: run through CTest, which starts the server first");
        m_dba = std::make_unique<Dba>();
        QCOMPARE(m_dba->run(QStringLiteral("SELECT 1")), QStringLiteral("1"));
        m_settings = m_dir.filePath(QStringLiteral("preembarque.conf"));
        QFile settings(m_settings);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        settings.write(readFile(pgDir() + QStringLiteral("/demo/preembarque.conf")).toUtf8()
                       + "statement_timeout = 2\nconnect_timeout = 2\n");
        settings.close();
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_settings));
        DriverRegistry::add(QStringLiteral("watched"), [] { return std::make_unique<WatchedSession>(); });
    }

    void init()
    {
        m_ui = std::make_unique<ScopedInteraction>();
        beforeStatement() = nullptr;
        m_module = std::make_unique<LoadedModule>(readFile(pgDir() + QStringLiteral("/demo/connect.txt")).toLocal8Bit(),
                                                  QStringLiteral("watched"));
        QCOMPARE(QString::fromLocal8Bit(PreEmbarqueModule::lastError()), QString());
    }

    void cleanup()
    {
        beforeStatement() = nullptr;
        m_module.reset();
        m_ui.reset();
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("previewOpened");
        QTest::addColumn<QString>("error");
        const QString lost =
            QStringLiteral("ORA-03113: end-of-file on communication channel (PostgreSQL 57P01: terminating connection due to administrator command)");
        // The report's rows and codes come on a session of their own, logged on for the command.
        QTest::newRow("a DBA ends the sessions as the report's statement reaches the server") << "terminate before" << false << lost;
        QTest::newRow("a DBA ends the sessions in the middle of the code lists") << "terminate at the second code list" << false << lost;
        QTest::newRow("the server restarts while the window is open: the report logs on anew") << "restart" << true << QString();
        QTest::newRow("another session's lock holds the rows past the statement timeout")
            << "lock" << false << "ORA-01013: user requested cancel of current operation (PostgreSQL 57014: canceling statement due to statement timeout)";
    }

    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, previewOpened);
        QFETCH(QString, error);
        if (fault == QLatin1String("restart")) {
            if (const QByteArray why = Emulation::whyCannotStart("the server's restart script"); !why.isEmpty())
                QSKIP(why.constData());
        }
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        openWindow(form);
        QSqlDatabase locker;
        if (fault == QLatin1String("terminate before")) {
            beforeStatement() = [this](const QString& sql) {
                if (sql.contains(QLatin1String("PRG#8466")))
                    asTheDba([this] { QVERIFY(m_dba->endModuleSessions() > 0); });
            };
        } else if (fault == QLatin1String("terminate at the second code list")) {
            beforeStatement() = [this, codeLists = 0](const QString& sql) mutable {
                if (sql.contains(QLatin1String("SELECT DISTINCT v.codigo_rastreabilidade")) && ++codeLists == 2)
                    asTheDba([this] { m_dba->endModuleSessions(); });
            };
        } else if (fault == QLatin1String("restart")) {
            QCOMPARE(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(PREEMBARQUE_PG_SCRIPT), QStringLiteral("restart"), pgDir()}), 0);
        } else {
            // A second superuser session takes the orders table and keeps it.
            locker = QSqlDatabase::cloneDatabase(QSqlDatabase::database(QStringLiteral("dba"), false), QStringLiteral("locker"));
            QVERIFY(locker.open());
            QSqlQuery lock(locker);
            QVERIFY(lock.exec(QStringLiteral("BEGIN")));
            QVERIFY(lock.exec(QStringLiteral("LOCK TABLE \"TARVO_VEN\".\"PEDIDO\" IN ACCESS EXCLUSIVE MODE")));
        }

        QElapsedTimer timer;
        timer.start();
        const PreviewSeen failed = clickVisualiza(form);
        QCOMPARE(errors(), error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(failed.opened, previewOpened);
        QVERIFY2(!failed.leftOpen || error.isEmpty(), "no half-built preview stays on screen");
        QVERIFY(!CF_Preview7);
        if (fault == QLatin1String("lock")) {
            // Cancelled by the server itself after the timeout: nothing of the module's still runs there.
            QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
            QCOMPARE(m_dba->run(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'DEMO' AND state = 'active'")),
                     QStringLiteral("0"));
            QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
            locker.close();
        }
        locker = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));

        // The next click works, without restarting the host.
        beforeStatement() = nullptr;
        m_ui->boxes.clear();
        const PreviewSeen back = clickVisualiza(form);
        QCOMPARE(errors(), QStringList());
        QVERIFY(back.opened);
        QVERIFY(back.pages > 0);
        QVERIFY(form.isVisible());
    }

    // The server stops answering after the report's statement reached it: the window shows the
    // lost session instead of waiting for good, and the next click connects again.
    void serverStopsInTheReport()
    {
#if defined(Q_OS_UNIX)
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        openWindow(form);
        std::unique_ptr<ScopedUndo> continued;
        bool stopped = false;
        beforeStatement() = [&](const QString& sql) {
            if (sql.contains(QLatin1String("PRG#8466")) && !stopped) {
                asTheDba([&] {
                    continued = stopModuleProcess();
                    stopped = continued != nullptr;
                });
            }
        };
        const PreviewSeen failed = clickVisualiza(form);
        beforeStatement() = nullptr;
        continued.reset();
        QVERIFY2(stopped, "the server process of the module's session was not stopped");
        QCOMPARE(errors(), QStringList{QLatin1String(ServerSilent)});
        QVERIFY(!failed.opened);
        QVERIFY(!CF_Preview7);
        verifyStoppedProcessGone();

        m_ui->boxes.clear();
        const PreviewSeen back = clickVisualiza(form);
        QCOMPARE(errors(), QStringList());
        QVERIFY(back.opened);
        QVERIFY(back.pages > 0);
#else
        QSKIP("stopping a server process takes POSIX signals");
#endif
    }

    // The server stops in the middle of sending rows, far more of them than the connection's
    // buffers hold: reading the rows ends with the lost session, and the next statement
    // connects again.
    void serverStopsInTheRows()
    {
#if defined(Q_OS_UNIX)
        Connection* connection = Global_Library->DBXConnection;
        std::unique_ptr<DriverCursor> cursor = connection->execute(
            QStringLiteral("SELECT a.id_item_pedido_lote, b.id_item_pedido_lote"
                           "  FROM tarvo_ven.item_pedido_lote a, tarvo_ven.item_pedido_lote b"),
            {});
        QVERIFY(cursor);
        std::vector<QVariant> row;
        QVERIFY(cursor->fetch(row));
        std::unique_ptr<ScopedUndo> continued = stopModuleProcess();
        QVERIFY2(continued, "the server process of the module's session was not stopped");
        int rows = 1;
        const QString error = errorOf<DatabaseError>([&] {
            while (cursor->fetch(row))
                ++rows;
        });
        continued.reset();
        QVERIFY2(error == QLatin1String(ServerSilent), qPrintable(QStringLiteral("%1 after %2 rows").arg(error).arg(rows)));
        QVERIFY(!connection->isConnected());
        cursor.reset();
        verifyStoppedProcessGone();

        QCOMPARE(moduleAnswer(QStringLiteral("SELECT USER FROM DUAL")), QStringLiteral("DEMO"));
        QVERIFY(connection->isConnected());
#else
        QSKIP("stopping a server process takes POSIX signals");
#endif
    }

    // A server that takes the connection and never answers the logon (a listener whose process
    // hangs): the connect ends at the connect timeout.
    void serverSilentAtTheLogon()
    {
#if defined(Q_OS_UNIX)
        // Never accepted: the system completes the handshake and keeps the connection queued.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        // Closing the listener resets what waits in its queue.
        ScopedUndo closed(FaultLimit, [listener] { ::close(listener); });
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0);
        QVERIFY(::listen(listener, 4) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);

        Connection connection;
        connection.setDriverName(QLatin1String(PostgresServer::DriverName));
        connection.setParam(Connection::DatabaseParam, QStringLiteral("//127.0.0.1:%1/tarvo").arg(ntohs(address.sin_port)));
        connection.setParam(Connection::UserNameParam, QStringLiteral("DEMO"));
        connection.setParam(Connection::PasswordParam, QStringLiteral("DEMO"));
        const QString error = errorOf<DatabaseError>([&] { connection.open(); });
        QVERIFY2(error.startsWith(QLatin1String("ORA-12170: TNS:Connect timeout occurred")), qPrintable(error));
        QVERIFY(!connection.isConnected());
#else
        QSKIP("a listener that never answers takes POSIX sockets");
#endif
    }

    // Whatever an administrator has the server log (for tuning, auditing or a fault), the log
    // holds no password, no verifier and no salt: neither while pg-install and demo-db prepare
    // the database nor while the module logs on.
    void passwordsStayOutOfTheLog_data()
    {
        QTest::addColumn<QStringList>("settings"); // name=value; the first one shows when they are in force
        QTest::addColumn<QString>("logged");       // what the log then shows of the module's logon
        QTest::newRow("every statement") << QStringList{QStringLiteral("log_statement=all")} << "oracle_bridge.enable_role";
        QTest::newRow("every statement's duration") << QStringList{QStringLiteral("log_min_duration_statement=0")} << "oracle_bridge.enable_role";
        QTest::newRow("every transaction, sampled")
            << QStringList{QStringLiteral("log_transaction_sample_rate=1")} << "oracle_bridge.enable_role";
        QTest::newRow("every message with its statement")
            << QStringList{QStringLiteral("log_min_messages=debug5"), QStringLiteral("log_min_error_statement=debug5")}
            << "oracle_bridge.enable_role";
        QTest::newRow("auto_explain, nested statements too")
            << QStringList{QStringLiteral("session_preload_libraries=auto_explain"), QStringLiteral("auto_explain.log_min_duration=0"),
                           QStringLiteral("auto_explain.log_nested_statements=on"), QStringLiteral("auto_explain.log_verbose=on")}
            << "Query Text: SELECT oracle_bridge.enable_role";
        QTest::newRow("parse trees and plans")
            << QStringList{QStringLiteral("debug_print_parse=on"), QStringLiteral("debug_print_plan=on")} << ":commandType";
    }

    void passwordsStayOutOfTheLog()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, logged);
        const QString first = settings.first().section(QLatin1Char('='), 0, 0);
        const QString before = m_dba->run(QStringLiteral("SELECT current_setting('%1')").arg(first));
        const QString logFile = serverLog();
        const qint64 logStart = QFileInfo(logFile).size();
        for (const QString& setting : settings) {
            // The server knows an extension's settings once its library is loaded.
            if (setting.section(QLatin1Char('='), 0, 0).contains(QLatin1Char('.')))
                m_dba->run(QStringLiteral("LOAD '%1'").arg(setting.section(QLatin1Char('.'), 0, 0)));
            QCOMPARE(m_dba->run(QStringLiteral("ALTER SYSTEM SET %1 = '%2'").arg(setting.section(QLatin1Char('='), 0, 0),
                                                                                setting.section(QLatin1Char('='), 1))),
                     QString());
        }
        QVERIFY(m_dba->reload(first, settings.first().section(QLatin1Char('='), 1)));

        // As pg-install and demo-db do it, then the module's logon.
        const QString rolePassword = DeploymentSettings::load().rolePassword();
        const ConnectionParams demo = ConnectionParams::parse(readFile(pgDir() + QStringLiteral("/demo/connect.txt")));
        const ConnectionParams admin = ConnectionParams::parse(readFile(pgDir() + QStringLiteral("/admin.txt")));
        PostgresSetup::installContract(admin, rolePassword);
        PostgresSetup::addLogin(admin, demo.value(QStringLiteral("USER NAME")), demo.value(QStringLiteral("PASSWORD")));
        Global_Library->DBXConnection->close();
        Global_Library->SetEmpresa(1); // connects again: the whole set-up
        QCOMPARE(errors(), QStringList());

        for (const QString& setting : settings)
            m_dba->run(QStringLiteral("ALTER SYSTEM RESET %1").arg(setting.section(QLatin1Char('='), 0, 0)));
        QVERIFY(m_dba->reload(first, before));

        QFile log(logFile);
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(logFile));
        log.seek(logStart);
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(logged), "the settings did not take effect");
        // The login's verifier as the server keeps it: salt, StoredKey, ServerKey.
        const QStringList scram = m_dba->run(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'DEMO'"))
                                      .split(QRegularExpression(QStringLiteral("[$:]")));
        QCOMPARE(scram.size(), 5);
        const QStringList secrets{rolePassword,
                                  demo.value(QStringLiteral("PASSWORD")),
                                  m_dba->run(QStringLiteral("SELECT verifier FROM oracle_bridge.role_password WHERE role = 'TARVO_USER'")),
                                  m_dba->run(QStringLiteral("SELECT salt FROM oracle_bridge.role_password WHERE role = 'TARVO_USER'")),
                                  scram[2], scram[3], scram[4]};
        for (const QString& secret : secrets) {
            QVERIFY(secret.size() >= 8);
            QVERIFY2(!text.contains(secret), qPrintable(QStringLiteral("a secret of %1 characters is in the log").arg(secret.size())));
        }
    }

    // The set-up's writes stay in their session: no login keeps the role, no challenge is left over.
    void nothingLeaks()
    {
        QCOMPARE(GetEmpresaPadrao().toInt(), 1);
        QCOMPARE(m_dba->run(QStringLiteral("SELECT pg_has_role('DEMO', 'TARVO_USER', 'MEMBER')")), QStringLiteral("false"));
        QCOMPARE(m_dba->run(QStringLiteral("SELECT count(*) FROM oracle_bridge.role_challenge c JOIN pg_stat_activity a ON a.pid = c.pid"
                                           " WHERE a.usename = 'DEMO'")),
                 QStringLiteral("0"));
        QCOMPARE(m_dba->run(QStringLiteral("SELECT count(*) FROM oracle_bridge.role_enabling")), QStringLiteral("0"));
        QCOMPARE(m_dba->run(QStringLiteral("SELECT current_setting('tarvo.empresa', true)")), QString());
    }
};

QTEST_MAIN(PostgresFaultsTest)
#include "tst_postgres_faults.moc"
