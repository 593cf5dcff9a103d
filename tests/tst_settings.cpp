// Deployment settings: where they are read from, what is refused, and that the role password
// never shows in an error.

#include "Connection.h"
#include "DeploymentSettings.h"
#include "ErrorOf.h"
#include "ModuleLocation.h"
#include "SettingsError.h"
#include "SubstituteServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class SettingsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& content, QFileDevice::Permissions permissions)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(content);
        file.close();
        file.setPermissions(permissions);
        return path;
    }


private Q_SLOTS:
    void readsTheFileNamedByTheEnvironment()
    {
        const QString path = write(QStringLiteral("a.conf"), "# comment\n\ndriver = QOCI\nrole_password = ABCDEFGHIJKLMNOPQRSTUVWXYZ012\n",
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(path));
        const DeploymentSettings settings = DeploymentSettings::load();
        qunsetenv(DeploymentSettings::EnvironmentVariable);
        QCOMPARE(settings.sourceFile(), path);
        QCOMPARE(settings.driver(), QStringLiteral("QOCI"));
        QCOMPARE(settings.rolePassword(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012"));
    }

    void withoutAFileTheSubstituteServesAndNoPasswordIsKnown()
    {
        qunsetenv(DeploymentSettings::EnvironmentVariable);
        const DeploymentSettings settings = DeploymentSettings::load(); // nothing beside the test binary
        QCOMPARE(settings.driver(), QStringLiteral("substitute"));
        QVERIFY(!settings.hasRolePassword());
        // The message says where the module looked, so the user knows which file to write.
        const QString error = errorOf<SettingsError>([&] { settings.rolePassword(); });
        QVERIFY2(error.contains(QLatin1String("role_password is missing")), qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("PREEMBARQUE_CONFIG is not set")), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(QDir(ModuleLocation::directory()).filePath(QStringLiteral("preembarque.conf")))),
                 qPrintable(error));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("private_");
        QTest::addColumn<QString>("error");
        QTest::newRow("readable by others") << QByteArray("role_password = ABCDEFGHIJKLMNOPQRSTUVWXYZ012\n") << false << "can be read or written by other users";
        QTest::newRow("unknown setting") << QByteArray("rolepassword = X\n") << true << "Line 1 of the settings file";
        // A line that is not the setting it means may hold the password: never quoted.
        QTest::newRow("password without = before a comment holding one")
            << QByteArray("driver = substitute\nrole_password ABCDEFGHIJKLMNOPQRSTUVWXYZ012 # x = y\n") << true << "Line 2 of the settings file";
        QTest::newRow("password alone on its line") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012\n") << true << "Line 1 of the settings file";
        QTest::newRow("line without =") << QByteArray("driver\n") << true << "Line 1";
        QTest::newRow("empty driver") << QByteArray("driver =\n") << true << "driver";
    }

    void refusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, private_);
        QFETCH(QString, error);
#if defined(Q_OS_WIN)
        if (!private_)
            QSKIP("Windows files have no mode bits, and the Windows build does not read a file's access list yet");
#endif
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QString path = write(QStringLiteral("r.conf"), content, private_ ? owner : owner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        const QString message = errorOf<SettingsError>([&] { DeploymentSettings::fromFile(path); });
        QVERIFY2(message.contains(error), qPrintable(message));
        QVERIFY2(message.contains(path), "the message names the file");
        QVERIFY2(!message.contains(QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZ012"), Qt::CaseInsensitive), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("rolepassword")), qPrintable(message));
    }

    // A driver line that swallowed the next setting (a line break lost) holds the password: the
    // connection's error names the setting and the file, not the value.
    void anUnknownDriverIsNamedNotShown()
    {
        const QString path = write(QStringLiteral("d.conf"), "driver = substitute role_password = ABCDEFGHIJKLMNOPQRSTUVWXYZ012\n",
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(path));
        SubstituteServer::registerDriver();
        Connection connection;
        const QString message = errorOf<SettingsError>([&] { connection.open(); });
        qunsetenv(DeploymentSettings::EnvironmentVariable);
        QVERIFY2(message.contains(QLatin1String("The setting driver in ") + path), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("substitute")), "the known drivers are listed");
        QVERIFY2(!message.contains(QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZ012")), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("role_password")), qPrintable(message));
    }

    void rolePasswordOfTheWrongFormIsNamedNotShown_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("too short") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ01";
        QTest::newRow("lower case") << "abcdefghijklmnopqrstuvwxyz012";
        QTest::newRow("with a blank and SQL") << "ABC DEF; DROP TABLE X; XXXXXX";
    }

    void rolePasswordOfTheWrongFormIsNamedNotShown()
    {
        QFETCH(QString, password);
        const QString path = write(QStringLiteral("p.conf"), "role_password = " + password.toUtf8() + "\n",
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const DeploymentSettings settings = DeploymentSettings::fromFile(path);
        const QString message = errorOf<SettingsError>([&] { settings.rolePassword(); });
        QVERIFY2(message.contains(QLatin1String("role_password")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("29 upper-case letters and digits")), qPrintable(message));
        QVERIFY2(!message.contains(password.trimmed()), "the value stays secret");
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
