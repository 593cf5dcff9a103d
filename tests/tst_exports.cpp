// The module as a host sees it: a library loaded by path, exports found by name, errors read
// back through LibLastError, and no crash whatever the connection text holds.

#include "DeploymentSettings.h"
#include "Emulation.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "preembarque_exports.h"

#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#if defined(ENDING_HOST_PATH)
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

class ExportsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SubstituteFixture> m_fixture;
    std::unique_ptr<QLibrary> m_library;
    DBSyncXEFunction m_dbSync = nullptr;
    SetEmpresaFunction m_setEmpresa = nullptr;
    LibExitFunction m_libExit = nullptr;
    LibLastErrorFunction m_lastError = nullptr;

    QString lastError() const
    {
        const int size = m_lastError(nullptr, 0);
        QByteArray text(size + 1, '\0');
        m_lastError(text.data(), size + 1);
        return QString::fromLocal8Bit(text.constData(), size);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<SubstituteFixture>();
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_fixture->settingsFile()));
    }

    void init()
    {
        m_library = std::make_unique<QLibrary>(QStringLiteral(PREEMBARQUE_LIBRARY_PATH));
        QVERIFY2(m_library->load(), qPrintable(m_library->errorString()));
        m_dbSync = reinterpret_cast<DBSyncXEFunction>(m_library->resolve("DBSyncXE"));
        m_setEmpresa = reinterpret_cast<SetEmpresaFunction>(m_library->resolve("SetEmpresa"));
        m_libExit = reinterpret_cast<LibExitFunction>(m_library->resolve("LibExit"));
        m_lastError = reinterpret_cast<LibLastErrorFunction>(m_library->resolve("LibLastError"));
        QVERIFY(m_dbSync && m_setEmpresa && m_libExit && m_lastError);
    }

    void cleanup()
    {
        m_libExit();
        QCOMPARE(lastError(), QString());
        QVERIFY(m_library->unload());
    }

    void connectsAndSetsTheCompany()
    {
        m_dbSync(nullptr, nullptr, m_fixture->connectText().constData());
        QCOMPARE(lastError(), QString());
        m_setEmpresa(2);
        QCOMPARE(lastError(), QString());
        QCOMPARE(m_lastError(nullptr, 0), 0);
    }

    void badInputEndsInTheConnectionError_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const QByteArray good = m_fixture->connectText();
        QTest::newRow("no SERVER NAME") << QByteArray("USER NAME=TESTE\r\nPASSWORD=x") << "ORA-12154";
        QTest::newRow("blank before =") << QByteArray(good).replace("SERVER NAME=", "SERVER NAME =") << "ORA-12154";
        QTest::newRow("wrong password") << QByteArray(good).replace(SubstituteFixture::Password.toLatin1(), "errada")
                                        << "ORA-01017: invalid username/password; logon denied";
        QTest::newRow("null pointer") << QByteArray() << "ORA-12154";
        QTest::newRow("binary garbage") << QByteArray("\xff\xfe\x01=\x02\r\r\n\x80\x81=\x7f", 13) << "ORA-12154";
    }

    void badInputEndsInTheConnectionError()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        m_dbSync(nullptr, nullptr, text.isNull() ? nullptr : text.constData());
        QVERIFY2(lastError().startsWith(error), qPrintable(lastError()));
        // The next call clears the error of the last one.
        m_dbSync(nullptr, nullptr, m_fixture->connectText().constData());
        QCOMPARE(lastError(), QString());
    }

    void setEmpresaBeforeConnectingFails()
    {
        m_setEmpresa(1);
        QVERIFY2(lastError().startsWith(QLatin1String("ORA-12154")), qPrintable(lastError()));
    }

    void lastErrorFitsTheCallersBuffer()
    {
        m_dbSync(nullptr, nullptr, nullptr);
        const int size = m_lastError(nullptr, 0);
        QVERIFY(size > 10);
        char small[6] = "xxxxx";
        QCOMPARE(m_lastError(small, 5), size);
        QCOMPARE(QByteArray(small), QByteArray("ORA-"));
        QCOMPARE(m_lastError(small, 0), size);
    }

    // A host that ends without LibExit (returning from main, calling exit, unloading the
    // library), after a connection that worked or failed, with a window open or not, ends
    // normally: the module releases itself on the way out without touching what the system
    // already destroyed.
    void aHostThatEndsWithoutLibExitEndsNormally_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("connected");
        for (const char* end : {"return", "exit", "dlclose,return", "dlclose,exit"}) {
            for (const char* before : {"", "failed,", "window,"}) {
                const QString steps = QLatin1String(before) + QLatin1String(end);
                QTest::newRow(qPrintable(steps)) << steps << (qstrcmp(before, "failed,") != 0);
            }
        }
        QTest::newRow("libexit,dlclose,return") << "libexit,dlclose,return" << true;
    }

    void aHostThatEndsWithoutLibExitEndsNormally()
    {
#if !defined(ENDING_HOST_PATH)
        QSKIP("the host is a POSIX program");
#else
        if (const QByteArray why = Emulation::whyCannotStart("the emulator with a host program"); !why.isEmpty())
            QSKIP(why.constData());
        QFETCH(QString, steps);
        QFETCH(bool, connected);
        QTemporaryDir dir;
        QFile connect(dir.filePath(QStringLiteral("connect.txt")));
        QVERIFY(connect.open(QIODevice::WriteOnly));
        connect.write(m_fixture->connectText());
        connect.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString output = runHost(environment, connect.fileName(), steps);
        QVERIFY2(output.startsWith(connected ? QStringLiteral("DBSyncXE: \n") : QStringLiteral("DBSyncXE: ORA-")), qPrintable(output));
        if (steps.contains(QLatin1String("window")))
            QVERIFY2(output.contains(QLatin1String("Ex_F_RControlePreEmbarque: \n")), qPrintable(output));
        QVERIFY2(output.endsWith(QLatin1String("ending\n")), qPrintable(output));
#endif
    }

    // A display that answers nobody: the host gets the error through LibLastError and carries
    // on, instead of ending in Qt's abort.
    void aDisplayThatAnswersNobodyIsAnError()
    {
#if !defined(ENDING_HOST_PATH)
        QSKIP("the host is a POSIX program");
#else
        if (const QByteArray why = Emulation::whyCannotStart("the emulator with a host program"); !why.isEmpty())
            QSKIP(why.constData());
        const QString display = deadDisplay();
        QVERIFY2(!display.isEmpty(), "every display number from :97 on has a server");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        QTemporaryDir dir;
        QFile connect(dir.filePath(QStringLiteral("connect.txt")));
        QVERIFY(connect.open(QIODevice::WriteOnly));
        connect.write(m_fixture->connectText());
        connect.close();
        const QString output = runHost(environment, connect.fileName(), QStringLiteral("libexit,dlclose,return"));
        QCOMPARE(output, QStringLiteral("DBSyncXE: Cannot show windows: no X server answers on the display %1.\nLibExit: \ndlclose: 0\nending\n").arg(display));
#endif
    }

private:
#if defined(ENDING_HOST_PATH)
    // Runs the host to its end; fails the test unless it ended normally with status 0.
    static QString runHost(const QProcessEnvironment& environment, const QString& connect, const QString& steps)
    {
        QProcess host;
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(ENDING_HOST_PATH), {QStringLiteral(PREEMBARQUE_LIBRARY_PATH), connect, steps});
        if (!host.waitForFinished(60000)) {
            host.kill();
            host.waitForFinished();
            QTest::qFail("the host did not end", __FILE__, __LINE__);
        }
        const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
        if (host.exitStatus() != QProcess::NormalExit || host.exitCode() != 0)
            QTest::qFail(qPrintable(QStringLiteral("the host ended with %1 (%2): %3%4")
                                        .arg(host.exitCode())
                                        .arg(host.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed") : QStringLiteral("exited"), output, errors)),
                         __FILE__, __LINE__);
        return output;
    }

    // A display number from :97 on where no X server listens: neither its socket file nor the
    // abstract socket of that name answers (a display without a host name is reached through
    // these alone).
    static QString deadDisplay()
    {
        for (int number = 97; number < 200; ++number) {
            const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
            bool answers = false;
            for (bool abstract : {false, true}) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path + (abstract ? 1 : 0), path.constData(), size_t(path.size()));
                const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + size_t(path.size()));
                answers = answers || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
                ::close(fd);
            }
            if (!answers)
                return QStringLiteral(":%1").arg(number);
        }
        return QString();
    }
#endif
};

QTEST_GUILESS_MAIN(ExportsTest)
#include "tst_exports.moc"
