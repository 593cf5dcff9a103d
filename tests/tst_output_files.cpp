// Files the module writes (report PDF and PNG pages, the demo's database, connection text and
// settings) appear whole or not at all: a full device or a run stopped half-way leaves what was
// there before, and secret files are never readable by others, not even while being written.
// What the path is stays: a link is written through, a device or a pipe is written in place.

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
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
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

#if defined(Q_OS_UNIX)
// What a path is, links not followed, and for a link what it leads to.
QString kindOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    if (S_ISCHR(status.st_mode))
        return QStringLiteral("character device %1,%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("pipe");
    return QStringLiteral("file, mode %1").arg(status.st_mode & 07777, 0, 8);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}
#endif

#if defined(Q_OS_UNIX)
// Bytes enough to pass the full device's limit.
QByteArray payload(char fill)
{
    return QByteArray(16 * 1024, fill);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
#endif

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

    // Every kind of path the writer may be given, written, failed and cancelled: the path stays
    // what it was (a link, a device, a pipe, a file with its permission bits), a failure is an
    // error naming the system's reason, and what was there before a failure or a cancel stays
    // byte for byte.
    void targetsKeepWhatTheyAre_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        for (const char* kind : {"new file", "existing file 0600", "link to a file", "link to a missing file"}) {
            for (const char* outcome : {"written", "failed", "cancelled"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(outcome)))) << kind << outcome;
        }
        QTest::newRow("device node, written") << "device node" << "written";
        QTest::newRow("device node, failed") << "device node" << "failed";
        QTest::newRow("pipe, written") << "pipe" << "written";
        QTest::newRow("pipe, failed") << "pipe" << "failed";
    }

    void targetsKeepWhatTheyAre()
    {
#if !defined(Q_OS_UNIX)
        QSKIP("links, device nodes and pipes of this kind are POSIX");
#else
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        const QString linked = dir.filePath(QStringLiteral("real.pdf"));
        auto writeEarlier = [](const QString& file, QFileDevice::Permissions permissions) {
            QFile earlier(file);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write(payload('e'));
            earlier.close();
            QVERIFY(earlier.setPermissions(permissions));
        };
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (kind == QLatin1String("existing file 0600")) {
            writeEarlier(path, ownerOnly);
        } else if (kind == QLatin1String("link to a file")) {
            writeEarlier(linked, ownerOnly | QFileDevice::ReadGroup);
            QVERIFY(QFile::link(QStringLiteral("real.pdf"), path));
        } else if (kind == QLatin1String("link to a missing file")) {
            QVERIFY(QFile::link(QStringLiteral("real.pdf"), path));
        } else if (kind == QLatin1String("device node")) {
            // The system's null and full devices, made here: never the machine's own /dev nodes.
            const dev_t device = outcome == QLatin1String("written") ? makedev(1, 3) : makedev(1, 7);
            if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, device) != 0)
                QSKIP(qPrintable(QStringLiteral("this account may not make device nodes: ") + qt_error_string(errno)));
        } else if (kind == QLatin1String("pipe")) {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        }
        const QString kindBefore = kindOf(path);
        // (A full device reads as endless zeros and a pipe waits for a writer: neither is read.)
        const bool special = kind.startsWith(QLatin1String("device")) || kind == QLatin1String("pipe");
        const QByteArray pathBefore = special ? QByteArray() : contentOf(path);
        const QByteArray linkedBefore = contentOf(linked);
        const QString linkedKindBefore = kindOf(linked);

        // The pipe's reader: there before the writer opens it, so that opening does not wait,
        // and gone before the first write when the outcome is a failure.
        int reader = -1;
        if (kind == QLatin1String("pipe"))
            reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QString error;
        try {
            AtomicFileWriter writer(path);
            if (reader >= 0 && outcome == QLatin1String("failed")) {
                ::close(reader);
                reader = -1;
            }
            const bool limited = outcome == QLatin1String("failed") && !kind.startsWith(QLatin1String("device")) && kind != QLatin1String("pipe");
            std::unique_ptr<FullDevice> full(limited ? new FullDevice : nullptr);
            writer.device()->write(payload('n'));
            if (outcome != QLatin1String("cancelled"))
                writer.commit();
        } catch (const InOutError& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        QByteArray piped;
        if (reader >= 0) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
                piped.append(buffer, int(n));
            ::close(reader);
        }

        // The path is what it was; a new file or a link's missing target now holds the bytes.
        const bool written = outcome == QLatin1String("written");
        const bool newFile = kind == QLatin1String("new file") || kind == QLatin1String("link to a missing file");
        QCOMPARE(kindOf(path), kindBefore == QLatin1String("nothing") && written ? QStringLiteral("file, mode %1").arg(0666 & ~currentUmask(), 0, 8) : kindBefore);
        if (kind.startsWith(QLatin1String("link")))
            QCOMPARE(kindOf(linked), newFile && written ? QStringLiteral("file, mode %1").arg(0666 & ~currentUmask(), 0, 8) : linkedKindBefore);
        if (outcome == QLatin1String("failed")) {
            const int reason = kind.startsWith(QLatin1String("device")) ? ENOSPC : kind == QLatin1String("pipe") ? EPIPE : EFBIG;
            QVERIFY2(error.startsWith(QStringLiteral("Cannot write ") + path + QStringLiteral(": ")), qPrintable(error));
            QVERIFY2(error.contains(qt_error_string(reason)), qPrintable(error));
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        if (kind == QLatin1String("pipe")) {
            QCOMPARE(piped, written ? payload('n') : QByteArray());
        } else if (!special) {
            const QString holder = kind.startsWith(QLatin1String("link")) ? linked : path;
            const QByteArray before = kind.startsWith(QLatin1String("link")) ? linkedBefore : pathBefore;
            QCOMPARE(contentOf(holder), written ? payload('n') : before);
        }
        // Nothing is left beside the target.
        QStringList expected;
        if (kind != QLatin1String("new file") || written)
            expected << QStringLiteral("sheet.pdf");
        if (kind == QLatin1String("link to a file") || (kind == QLatin1String("link to a missing file") && written))
            expected << QStringLiteral("real.pdf");
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name), expected);
#endif
    }

    // A disk that fills while the bookmarks go in or while PNG pages are written says so, in the
    // system's words.
    void aFullDiskIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        for (const char* kind : {"pdf with bookmarks", "png"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, size limit").arg(QLatin1String(kind)))) << kind << "size limit";
            QTest::newRow(qPrintable(QStringLiteral("%1, full device node").arg(QLatin1String(kind)))) << kind << "full device node";
        }
    }

    void aFullDiskIsNamed()
    {
#if !defined(Q_OS_UNIX)
        QSKIP("the full disk is made with a file size limit or a device node");
#else
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const bool pdf = kind.startsWith(QLatin1String("pdf"));
        const QString folder = dir.filePath(QStringLiteral("pages"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = pdf ? dir.filePath(QStringLiteral("sheet.pdf")) : QDir(folder).filePath(PngOutput::pageFileName(1));
        if (fault == QLatin1String("full device node")
            && ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 7)) != 0)
            QSKIP(qPrintable(QStringLiteral("this account may not make device nodes: ") + qt_error_string(errno)));
        std::vector<ReportPage> run = pages(2);
        run[0].outline.push_back(OutlineNode{0, QStringLiteral("Produto 1"), 1, 10});
        run[1].outline.push_back(OutlineNode{1, QStringLiteral("Bloco 2"), 2, 20});
        QString error;
        try {
            std::unique_ptr<FullDevice> full(fault == QLatin1String("size limit") ? new FullDevice : nullptr);
            if (pdf) {
                PdfOutput output(path);
                for (const ReportPage& page : run)
                    output.addPage(page);
                output.finish();
            } else {
                PngOutput output(folder);
                for (const ReportPage& page : run)
                    output.addPage(page);
                output.finish();
            }
        } catch (const InOutError& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        const QString reason = qt_error_string(fault == QLatin1String("size limit") ? EFBIG : ENOSPC);
        QVERIFY2(error.startsWith(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + reason), qPrintable(error));
#endif
    }

    void pngPagesOfALongerEarlierRunGo()
    {
        QTemporaryDir dir;
        writeOutput(QStringLiteral("png"), dir.path(), true, false);
        writeOutput(QStringLiteral("png"), dir.path(), false, false);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("pages"))).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"page-001.png", "page-002.png", "page-003.png"}));
    }

    // A run killed while its pages go to their places leaves its private folder with the file
    // that says the set there is whole: the next run completes that set first. A private folder
    // without it (a run killed while making pages) goes, and the pages stay as they were.
    void aSetLeftWholeByAKilledRunIsCompleted_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("killed while putting pages in place") << true;
        QTest::newRow("killed while making pages") << false;
    }

    void aSetLeftWholeByAKilledRunIsCompleted()
    {
        QFETCH(bool, whole);
        QTemporaryDir dir;
        writeOutput(QStringLiteral("png"), dir.path(), true, false); // 5 pages
        const QString folder = dir.filePath(QStringLiteral("pages"));
        const QMap<QString, QByteArray> earlier = snapshot(folder);
        // The killed run made 3 pages; with the set whole, page 1 was in place when it died.
        const QString staging = QDir(folder).filePath(QStringLiteral(".pages-Ab3xYz"));
        QVERIFY(QDir().mkpath(staging));
        auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(QDir(whole ? folder : staging).filePath(QStringLiteral("page-001.png")), "new 1");
        write(QDir(staging).filePath(QStringLiteral("page-002.png")), "new 2");
        write(QDir(staging).filePath(QStringLiteral("page-003.png")), "new 3");
        if (whole)
            write(QDir(staging).filePath(QStringLiteral("whole")), "3");

        {
            PngOutput next(folder); // a run that stops before its first page
        }
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 whole ? QStringList({"page-001.png", "page-002.png", "page-003.png"})
                       : QStringList({"page-001.png", "page-002.png", "page-003.png", "page-004.png", "page-005.png"}));
        if (whole) {
            for (int n = 1; n <= 3; ++n) {
                QFile page(QDir(folder).filePath(PngOutput::pageFileName(n)));
                QVERIFY(page.open(QIODevice::ReadOnly));
                QCOMPARE(page.readAll(), QByteArray("new ") + QByteArray::number(n));
            }
        } else {
            QCOMPARE(snapshot(folder), earlier);
        }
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
