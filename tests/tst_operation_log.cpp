// The daily operation log: file names, markers, time stamps, line ends and failure modes.

#include "ErrorOf.h"
#include "InOutError.h"
#include "OperationLog.h"
#include "PreEmbarqueModule.h"
#include "TGlobal_Library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Checks the daily log byte by byte: a test appends messages to a folder and reads the resulting
// file back. Passing this fixed moment to append makes file names and stamps predictable; only the
// last test, which goes through SaveLog, depends on today's date. Failures come in two kinds, a
// folder that cannot be made, which is passed over, and the rest, which throw.
const QDateTime March5(QDate(2024, 3, 5), QTime(9, 7, 3));

// Reads without text translation, so the \r\n line ends are compared as they are on disk. A file
// that cannot be opened gives a marker text, which keeps it apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class OperationLogTest : public QObject
{
    Q_OBJECT

private:
    // Shared by several tests and removed with the test object, so each test uses names of its own
    // inside it.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // The date is written as year, month and day with two digits each: 5 March 2024 gives
        // 240305. The underscore belongs to the default name; a given name is used as it stands.
        QTest::newRow("no name") << "" << "Notificacoes_240305.txt";
        QTest::newRow("a name, no separator before the date") << "Balanca" << "Balanca240305.txt";
    }

    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(OperationLog::fileName(name, March5.date()), file);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain message gets a time stamp") << "pesagem 12" << QByteArray("05/03/2024 09:07:03 - pesagem 12\r\n");
        // A message containing INICIO is written as it came, without a time stamp, wherever the
        // word appears in it.
        QTest::newRow("start marker among other words") << "Processo INICIO agora" << QByteArray("Processo INICIO agora\r\n");
        QTest::newRow("end marker: then an empty line") << "Processo FIM ok" << QByteArray("Processo FIM ok\r\n\r\n");
        // The start marker wins over the end marker, so no empty line follows.
        QTest::newRow("both markers: a start marker") << "INICIO e FIM" << QByteArray("INICIO e FIM\r\n");
        QTest::newRow("markers are case-sensitive") << "inicio" << QByteArray("05/03/2024 09:07:03 - inicio\r\n");
        // The expected bytes are converted at run time, because the 8-bit encoding depends on the
        // system running the test.
        QTest::newRow("accents in the 8-bit code page") << "Ação" << ("05/03/2024 09:07:03 - " + QStringLiteral("Ação").toLocal8Bit() + "\r\n");
    }

    void lines()
    {
        QFETCH(QString, msg);
        QFETCH(QByteArray, written);
        // Every row writes to the same file name, and append would add to an earlier row's file,
        // so each row gets a fresh folder.
        QTemporaryDir dir;
        OperationLog::append(dir.path(), msg, QString(), March5);
        QCOMPARE(contents(dir.filePath(QStringLiteral("Notificacoes_240305.txt"))), written);
    }

    // The stamp keeps the module's day-month-year order and takes its separators from the
    // system's date and time formats.
    void stampSeparatorsFollowTheSystem_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("stamp");
        QTest::newRow("Brazil") << QLocale(QLocale::Portuguese, QLocale::Brazil) << QByteArray("05/03/2024 09:07:03");
        QTest::newRow("Germany: dots in the date") << QLocale(QLocale::German, QLocale::Germany) << QByteArray("05.03.2024 09:07:03");
        QTest::newRow("Finland: dots in the time too") << QLocale(QLocale::Finnish, QLocale::Finland) << QByteArray("05.03.2024 09.07.03");
    }

    void stampSeparatorsFollowTheSystem()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, stamp);
        const QLocale saved;
        QLocale::setDefault(locale);
        QTemporaryDir dir;
        OperationLog::append(dir.path(), QStringLiteral("x"), QString(), March5);
        // The locale goes back before the comparison, since a failing QCOMPARE returns from the
        // test and would leave it changed for later ones.
        QLocale::setDefault(saved);
        QCOMPARE(contents(dir.filePath(QStringLiteral("Notificacoes_240305.txt"))), stamp + " - x\r\n");
    }

    void sameDayAppendsNextDayStartsAFile()
    {
        // Neither level of this folder exists yet, so the first append has to create both.
        const QString folder = m_dir.filePath(QStringLiteral("nested/LogPDV"));
        OperationLog::append(folder, QStringLiteral("INICIO"), QStringLiteral("Lote_"), March5);
        // One minute later is still 5 March, so this line joins the first file; one second past
        // midnight on the 6th starts the next.
        OperationLog::append(folder, QStringLiteral("FIM"), QStringLiteral("Lote_"), March5.addSecs(60));
        OperationLog::append(folder, QStringLiteral("INICIO"), QStringLiteral("Lote_"), QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1)));
        QCOMPARE(contents(folder + QStringLiteral("/Lote_240305.txt")), QByteArray("INICIO\r\nFIM\r\n\r\n"));
        QCOMPARE(contents(folder + QStringLiteral("/Lote_240306.txt")), QByteArray("INICIO\r\n"));
    }

    // A plain file stands where the parent folder should be, so the folder cannot be made. The
    // append must return without throwing, as an exception would fail the test.
    void aFolderThatCannotBeMadeEndsSilently()
    {
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        OperationLog::append(m_dir.filePath(QStringLiteral("blocker/LogPDV")), QStringLiteral("x"), QString(), March5);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("blocker/LogPDV"))));
    }

    void otherFailuresAreInputOutputErrors_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("the file is a folder") << m_dir.filePath(QStringLiteral("taken")) << "Pasta_";
        // The name alone has 260 characters, so the path is too long wherever the temporary folder
        // lies.
        QTest::newRow("path longer than 259 characters") << m_dir.path() << QString(260, QLatin1Char('n'));
    }

    void otherFailuresAreInputOutputErrors()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        // Makes a folder called Pasta_240305.txt, exactly where the first row's log file would go,
        // so that opening the file fails. In the second row it has another name than the log and
        // plays no part.
        QDir(folder).mkpath(OperationLog::fileName(QStringLiteral("Pasta_"), March5.date()));
        QVERIFY(!errorOf<InOutError>([&] { OperationLog::append(folder, QStringLiteral("x"), name, March5); }).isEmpty());
    }

    // Follows the whole way from Global_Library to the file, with the module loaded before its
    // first use and unloaded before the comparison, which may return early.
    void saveLogWritesBesideTheExecutable()
    {
        PreEmbarqueModule::load();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/LogPDV/");
        QCOMPARE(QDir::fromNativeSeparators(OperationLog::defaultFolder()), folder);
        const QString file = folder + OperationLog::fileName(QStringLiteral("tst_operation_log_"), QDate::currentDate());
        // A file left by an earlier run on the same day would be appended to, and the exact
        // comparison would then fail.
        QFile::remove(file);
        Global_Library->SaveLog(QStringLiteral("INICIO"), QStringLiteral("tst_operation_log_"));
        PreEmbarqueModule::unload();
        QCOMPARE(contents(file), QByteArray("INICIO\r\n"));
        QFile::remove(file);
    }
};

// No widgets are used here, so an application object without a GUI is enough; applicationDirPath
// needs at least that.
QTEST_GUILESS_MAIN(OperationLogTest)
#include "tst_operation_log.moc"
