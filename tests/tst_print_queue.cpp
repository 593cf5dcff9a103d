// Printing to a real print queue: a private CUPS server (tests/CMakeLists.txt starts it before this
// test and stops it after, also on failure) with a PDF printer whose device is a file. What the
// queue writes is read back with poppler's tools and set against the tool's own `report --pdf`.

#include "DBLookupComboBox.h"
#include "DateEdit.h"
#include "DemoDatabase.h"
#include "DeploymentSettings.h"
#include "Emulation.h"
#include "LoadedModule.h"
#include "OffscreenPlatform.h"
#include "ReportProgressDialog.h"
#include "ScopedInteraction.h"
#include "SubstituteServer.h"
#include "TF_RControlePreEmbarque.h"
#include "TGlobal_Library.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

const QDate Day(2024, 3, 5);
const QString Queue = QStringLiteral("PDF");
const int Destination = 4; // four pages of company 1 on the demo day of this seed

// Runs a program to its end; its standard output, or a failure naming it.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF file, as pdftotext reads it.
QStringList pageTexts(const QString& pdf)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    // The footer's time of issue is the run's own.
    pages.replaceInStrings(QRegularExpression(QStringLiteral("Emissão:\\s+\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")), QStringLiteral("Emissão: (hora)"));
    return pages;
}

int pdfPages(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class PrintQueueTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_cups; // the private server's folder
    DemoDatabase::Summary m_demo;
    QStringList m_reference; // the pages of `report --pdf`, as text
    std::unique_ptr<ScopedInteraction> m_ui;
    std::unique_ptr<LoadedModule> m_module;

    QStringList errors() const { return m_ui->texts(ScopedInteraction::Box::Error); }

    QString lp(const QString& program, const QStringList& arguments) const { return run(QStringLiteral("/usr/bin/") + program, arguments); }
    QString admin(const QString& program) const { return run(QStringLiteral("/usr/sbin/") + program, {Queue}); }
    // The queue's jobs: those still waiting or printing, or all it ever had.
    int jobs(const QString& which) const
    {
        return lp(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o"), Queue}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    }
    // Waits for the queue to have printed its jobs; the file its device got is the last job's.
    bool queueDone() const
    {
        return QTest::qWaitFor([this] { return jobs(QStringLiteral("not-completed")) == 0; }, 60000);
    }
    QString printed() const { return m_cups + QStringLiteral("/out/job.pdf"); }

    void openWindowAndPrint(TF_RControlePreEmbarque& form)
    {
        // The progress window runs as the clerk lets it: to its end.
        m_ui->onModal = [](QDialog* dialog) -> int {
            auto* progress = qobject_cast<ReportProgressDialog*>(dialog);
            if (!progress)
                return 0;
            progress->show();
            const bool ended = QTest::qWaitFor([&] { return !progress->isVisible(); }, 60000);
            return ended ? progress->result() : -1;
        };
        form.show();
        form.DBLookupComboBox1->setKeyValue(Destination);
        form.cxDateEditData->setDate(Day);
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        OffscreenPlatform::quiet();
        // Every case sets what CUPS wrote against the tool's own PDF, read by pdftotext.
        if (const QByteArray why = Emulation::whyCannotStart("the tool, pdftotext and CUPS's commands"); !why.isEmpty())
            QSKIP(why.constData());
        m_cups = qEnvironmentVariable("PREEMBARQUE_CUPS_DIR");
        QFile server(m_cups + QStringLiteral("/server"));
        QVERIFY2(server.open(QIODevice::ReadOnly), "no private print server: this test runs under ctest, after cups_start");
        // This server and not the machine's: the CUPS library reads it on its first call.
        qputenv("CUPS_SERVER", server.readAll().trimmed());
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(Queue), qPrintable(QPrinterInfo::availablePrinterNames().join(QLatin1Char(','))));

        SubstituteServer::registerDriver();
        DemoDatabase::Options options;
        options.directory = m_dir.filePath(QStringLiteral("demo"));
        options.boxes = 2000;
        options.seed = 7;
        options.date = Day;
        m_demo = DemoDatabase::create(options);
        qputenv(DeploymentSettings::EnvironmentVariable, QFile::encodeName(m_demo.settingsFile));

        const QString reference = m_dir.filePath(QStringLiteral("reference.pdf"));
        int exit = -1;
        run(QStringLiteral(PREEMBARQUE_TOOL_PATH),
            {QStringLiteral("report"), QStringLiteral("--connect"), m_demo.connectFile, QStringLiteral("--data"), Day.toString(Qt::ISODate),
             QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--destino"), QString::number(Destination), QStringLiteral("--pdf"), reference},
            &exit);
        QCOMPARE(exit, 0);
        m_reference = pageTexts(reference);
        QVERIFY2(m_reference.size() >= 3, qPrintable(QString::number(m_reference.size())));
        QCOMPARE(pdfPages(reference), m_reference.size());
        QVERIFY(m_reference.last().contains(QStringLiteral("Emissão: (hora)")));
    }

    void init()
    {
        m_ui = std::make_unique<ScopedInteraction>();
        QFile connect(m_demo.connectFile);
        QVERIFY(connect.open(QIODevice::ReadOnly));
        m_module = std::make_unique<LoadedModule>(connect.readAll());
        QVERIFY(queueDone());
        // What the queue writes next is this test's job, not an earlier one's.
        QVERIFY(!QFile::exists(printed()) || QFile::remove(printed()));
    }

    void cleanup()
    {
        m_module.reset();
        m_ui.reset();
    }

    // What the dialog sets (the queue, the pages, the copies) reaches the paper: the file the
    // queue's device gets holds those pages of the sheet, as many times as asked, collated.
    void printsTheChosenPagesAndCopies_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::newRow("the whole sheet") << 0 << 0 << 1;
        QTest::newRow("two copies of pages 2 to 3") << 2 << 3 << 2;
        QTest::newRow("the last page") << -1 << -1 << 1;
    }

    void printsTheChosenPagesAndCopies()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        if (from < 0)
            from = to = int(m_reference.size());
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        QStringList offered;
        m_ui->onPrint = [&](QPrinter& printer) {
            offered = QPrinterInfo::availablePrinterNames();
            printer.setPrinterName(Queue);
            printer.setFromTo(from, to);
            printer.setCopyCount(copies);
            printer.setCollateCopies(true);
            return true;
        };
        const int before = jobs(QStringLiteral("all"));
        openWindowAndPrint(form);
        QCOMPARE(errors(), QStringList());
        QVERIFY(offered.contains(Queue));
        // The job is in the queue when the click returns.
        QCOMPARE(jobs(QStringLiteral("all")), before + 1);
        QVERIFY(queueDone());

        QStringList expected;
        const QStringList chosen = from == 0 ? m_reference : m_reference.mid(from - 1, to - from + 1);
        for (int c = 0; c < copies; ++c)
            expected += chosen;
        const QStringList got = pageTexts(printed());
        QCOMPARE(pdfPages(printed()), expected.size());
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i] == expected[i], qPrintable(QStringLiteral("page %1 of the job:\n%2\n---- expected:\n%3").arg(i + 1).arg(got[i], expected[i])));
        QVERIFY(!form.botaoClicado());
    }

    void cancellingTheDialogPrintsNothing()
    {
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        int dialogs = 0;
        m_ui->onPrint = [&](QPrinter& printer) {
            ++dialogs;
            printer.setPrinterName(Queue);
            return false;
        };
        const int before = jobs(QStringLiteral("all"));
        openWindowAndPrint(form);
        QCOMPARE(dialogs, 1);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(jobs(QStringLiteral("all")), before);
    }

    // A queue an operator stopped takes jobs without printing them: the clerk hears it at once,
    // in the window's language, nothing waits in the queue, and the next print works once the
    // queue runs again.
    void aStoppedQueueIsSaidAndTheWindowStaysUsable()
    {
        admin(QStringLiteral("cupsdisable"));
        auto enable = qScopeGuard([this] { admin(QStringLiteral("cupsenable")); });
        TF_RControlePreEmbarque form(Global_Library->DBXConnection);
        m_ui->onPrint = [&](QPrinter& printer) {
            printer.setPrinterName(Queue);
            return true;
        };
        const int before = jobs(QStringLiteral("all"));
        openWindowAndPrint(form);
        QCOMPARE(errors(), QStringList{QStringLiteral("A impressora PDF está parada e não imprime.\nVerifique a impressora (ou peça ao responsável que a libere) e imprima de novo.")});
        QCOMPARE(jobs(QStringLiteral("all")), before);
        QVERIFY(!form.botaoClicado());

        enable.dismiss();
        admin(QStringLiteral("cupsenable"));
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
        QCOMPARE(errors().size(), 1);
        QCOMPARE(jobs(QStringLiteral("all")), before + 1);
        QVERIFY(queueDone());
        QCOMPARE(pageTexts(printed()), m_reference);
    }

    // The tool prints the same sheet to a queue it is given, and refuses a queue that is not there.
    void theToolPrintsToAQueue()
    {
        const int before = jobs(QStringLiteral("all"));
        const QStringList common{QStringLiteral("report"), QStringLiteral("--connect"), m_demo.connectFile, QStringLiteral("--data"), Day.toString(Qt::ISODate),
                                 QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--destino"), QString::number(Destination), QStringLiteral("--print")};
        int exit = -1;
        const QString said = run(QStringLiteral(PREEMBARQUE_TOOL_PATH), common + QStringList{Queue}, &exit);
        QCOMPARE(exit, 0);
        QCOMPARE(said, QStringLiteral("Sent %1 pages to the print queue PDF\n").arg(m_reference.size()));
        QCOMPARE(jobs(QStringLiteral("all")), before + 1);
        QVERIFY(queueDone());
        QCOMPARE(pageTexts(printed()), m_reference);

        run(QStringLiteral(PREEMBARQUE_TOOL_PATH), common + QStringList{QStringLiteral("NENHUMA")}, &exit);
        QCOMPARE(exit, 1);
        QCOMPARE(jobs(QStringLiteral("all")), before + 1);
    }
};

QTEST_MAIN(PrintQueueTest)
#include "tst_print_queue.moc"
