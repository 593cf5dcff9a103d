// The module as a host sees it: a library loaded by path, exports found by name, errors read
// back through LibLastError, and no crash whatever the connection text holds.

#include "DeploymentSettings.h"
#include "SubstituteDatabase.h"
#include "SubstituteFixture.h"
#include "preembarque_exports.h"

#include <QLibrary>
#include <QtTest>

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
};

QTEST_GUILESS_MAIN(ExportsTest)
#include "tst_exports.moc"
