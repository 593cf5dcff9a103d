// The watchdog of a network session on a real TCP connection on 127.0.0.1: a server that stays
// silent past the limit has the connection shut down under the call that waits on it, both ways
// (the server sees it end too); a server that answers in time, a call whose watch ended, or a
// session that closed its socket keeps the connection as it was.

#include "SessionWatchdog.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// Far past every limit here: a call that waits this long was not ended by the watchdog.
constexpr int Bound = 30000;

} // namespace

class SessionWatchdogTest : public QObject
{
    Q_OBJECT

private:
    QTcpServer m_listener;
    std::unique_ptr<QTcpSocket> m_client;
    QTcpSocket* m_server = nullptr; // the listener's side of the connection

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_listener.listen(QHostAddress::LocalHost));
        m_client = std::make_unique<QTcpSocket>();
        m_client->connectToHost(QHostAddress::LocalHost, m_listener.serverPort());
        QVERIFY(m_client->waitForConnected(Bound));
        QVERIFY(m_listener.waitForNewConnection(Bound));
        m_server = m_listener.nextPendingConnection();
        QVERIFY(m_server);
    }

    void cleanup()
    {
        m_client.reset();
        m_listener.close();
    }

    void watch_data()
    {
        QTest::addColumn<bool>("serverAnswers"); // before the call waits
        QTest::addColumn<QString>("watch"); // "armed", "ended" before the call waits, or "forgotten" socket
        QTest::addColumn<bool>("cut");
        QTest::newRow("a server silent past the limit") << false << "armed" << true;
        QTest::newRow("a server that answers in time") << true << "armed" << false;
        QTest::newRow("a watch ended before the limit") << false << "ended" << false;
        QTest::newRow("a session that closed its socket") << false << "forgotten" << false;
    }

    void watch()
    {
        QFETCH(bool, serverAnswers);
        QFETCH(QString, watch);
        QFETCH(bool, cut);
        const std::chrono::milliseconds limit(500);
        SessionWatchdog watchdog(m_client->socketDescriptor());
        if (watch == QLatin1String("forgotten"))
            watchdog.forget();
        if (serverAnswers) {
            m_server->write("answer");
            QVERIFY(m_server->waitForBytesWritten(Bound));
        }
        SessionWatchdog::Armed armed(watchdog, limit);
        if (watch == QLatin1String("ended"))
            QVERIFY(!armed.end());

        // The call that waits on the server: until it answers or the connection ends, or, where
        // nothing may end it, well past the limit.
        const bool answered = m_client->waitForReadyRead(cut || serverAnswers ? Bound : 3 * int(limit.count()));
        QCOMPARE(answered, serverAnswers);
        QCOMPARE(armed.end(), cut);
        QCOMPARE(watchdog.isCut(), cut);
        if (cut) {
            QCOMPARE(m_client->state(), QAbstractSocket::UnconnectedState);
            QVERIFY2(m_server->state() == QAbstractSocket::UnconnectedState || m_server->waitForDisconnected(Bound),
                     "the server does not see the connection end");
            // A cut session stays cut: no later call is watched on its socket.
            SessionWatchdog::Armed later(watchdog, limit);
            QVERIFY(later.end());
            return;
        }
        // The connection still carries the server's words.
        QCOMPARE(m_client->state(), QAbstractSocket::ConnectedState);
        m_client->readAll();
        m_server->write("more");
        QVERIFY(m_server->waitForBytesWritten(Bound));
        QVERIFY(m_client->waitForReadyRead(Bound));
        QCOMPARE(m_client->readAll(), QByteArray("more"));
    }
};

QTEST_GUILESS_MAIN(SessionWatchdogTest)
#include "tst_session_watchdog.moc"
