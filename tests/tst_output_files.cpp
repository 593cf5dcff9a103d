// Files the module writes (report PDF and PNG pages, the demo's database, connection text and
// settings) appear whole or not at all: a full device or a run stopped half-way leaves what was
// there before, and secret files are never readable by others, not even while being written.

#include "AtomicFileWriter.h"
#include "DemoDatabase.h"
#include "InOutError.h"
#include "PdfOutput.h"
#include "PngOutput.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// A device that fills up after a few kilobytes: the process's file size limit, with the signal
// that would otherwise end the process ignored, so that writes past it fail as on a full disk.
class FullDevice
{
public:
    FullDevice()
    {
#if defined(Q_OS_UNIX)
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
#endif
    }
    ~FullDevice()
    {
#if defined(Q_OS_UNIX)
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
#endif
    }

private:
#if defined(Q_OS_UNIX)
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
#endif
};

std::vector<ReportPage> pages(int count)
{
    std::vector<ReportPage> list;
    for (int n = 1; n <= count; ++n) {
        ReportPage page;
        page.number = n;
        for (int line = 0; line < 40; ++line) {
            DisplayItem text;
            text.rect = QRectF(10, 10 + 6 * line, 190, 5);
            text.text = QStringLiteral("Página %1, linha %2: 0123/05/03/24-01-2-7").arg(n).arg(line);
            text.fontFamily = QStringLiteral("Liberation Sans");
            page.items.push_back(text);
        }
        list.push_back(page);
    }
    return list;
}

// Every file under a folder with a digest of its bytes: what a run may not change when it fails.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// Writes one kind of output: the earlier run's files when `earlier`, else a new run that fails.
void writeOutput(const QString& kind, const QString& folder, bool earlier, bool stopHalfway)
{
    const std::vector<ReportPage> run = pages(earlier ? 5 : 3);
    if (kind == QLatin1String("pdf")) {
        PdfOutput pdf(QDir(folder).filePath(QStringLiteral("sheet.pdf")));
        for (const ReportPage& page : run)
            pdf.addPage(page);
        if (!stopHalfway)
            pdf.finish();
    } else if (kind == QLatin1String("png")) {
        PngOutput png(QDir(folder).filePath(QStringLiteral("pages")));
        for (const ReportPage& page : run)
            png.addPage(page);
        if (!stopHalfway)
            png.finish();
    } else {
        DemoDatabase::Options options;
        options.directory = QDir(folder).filePath(earlier ? QStringLiteral("earlier-demo") : QStringLiteral("demo"));
        options.boxes = 300;
        options.date = QDate(2024, 3, 5);
        options.progress = [stopHalfway](int percent) {
            if (stopHalfway && percent >= 50)
                throw std::runtime_error("stopped");
        };
        DemoDatabase::create(options);
    }
}

} // namespace

class OutputFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFailedRunLeavesTheEarlierFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        for (const char* kind : {"pdf", "png", "demo"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, full device").arg(QLatin1String(kind))))
                << kind << "full device" << (QString::fromLatin1(kind) == QLatin1String("demo") ? "" : "Cannot write ");
            QTest::newRow(qPrintable(QStringLiteral("%1, stopped half-way").arg(QLatin1String(kind)))) << kind << "stopped" << "";
        }
    }

    void aFailedRunLeavesTheEarlierFiles()
    {
#if !defined(Q_OS_UNIX)
        QSKIP("the full device is made with a file size limit");
#endif
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        QFETCH(QString, error);
        QTemporaryDir dir;
        writeOutput(kind, dir.path(), true, false);
        const QMap<QString, QByteArray> before = snapshot(dir.path());
        QVERIFY(!before.isEmpty());

        QString message;
        bool failed = false;
        try {
            if (fault == QLatin1String("full device")) {
                FullDevice full;
                writeOutput(kind, dir.path(), false, false);
            } else {
                writeOutput(kind, dir.path(), false, true);
            }
        } catch (const std::exception& e) {
            failed = true;
            message = QString::fromLocal8Bit(e.what());
        }
        QVERIFY2(failed || fault == QLatin1String("stopped"), "a write on a full device is an error, never a success");
        QVERIFY2(error.isEmpty() || message.startsWith(error), qPrintable(message));
        // The earlier files as they were, and nothing half-written beside them (a demo that failed
        // leaves at most its empty folder).
        QCOMPARE(snapshot(dir.path()), before);
    }

    void pngPagesOfALongerEarlierRunGo()
    {
        QTemporaryDir dir;
        writeOutput(QStringLiteral("png"), dir.path(), true, false);
        writeOutput(QStringLiteral("png"), dir.path(), false, false);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("pages"))).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"page-001.png", "page-002.png", "page-003.png"}));
    }

    void secretFilesAreOwnerOnlyFromTheirFirstByte()
    {
        QTemporaryDir dir;
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QFileDevice::Permissions user = QFileDevice::ReadUser | QFileDevice::WriteUser;
        const QString target = dir.filePath(QStringLiteral("connect.txt"));
        {
            AtomicFileWriter secret(target, AtomicFileWriter::Access::OwnerOnly);
            QVERIFY(!QFile::exists(target));
            QCOMPARE(QFile(secret.temporaryPath()).permissions() & ~user, owner); // before any byte
            secret.write("PASSWORD=x\r\n");
            secret.commit();
        }
        QCOMPARE(QFile(target).permissions() & ~user, owner);

        // An ordinary file that replaces another keeps who may read it.
        const QString shared = dir.filePath(QStringLiteral("sheet.pdf"));
        {
            QFile earlier(shared);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.setPermissions(owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        AtomicFileWriter replacement(shared);
        replacement.write("%PDF");
        replacement.commit();
        QCOMPARE(QFile(shared).permissions() & ~user, owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
};

QTEST_MAIN(OutputFilesTest)
#include "tst_output_files.moc"
