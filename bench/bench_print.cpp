// Printing a large shipping day to a real print queue: time from the click on Imprime to the job
// in the queue, split at the print dialog (before it: the rows load). Run by hand against a CUPS
// server, the machine's or a private one:
//   bash scripts/cups-server.sh start /tmp/cups && export CUPS_SERVER=$(cat /tmp/cups/server)
//   bench_print [boxes] [destination] [queue]     (defaults: 200000, 2, PDF)

#include "BenchSupport.h"
#include "BenchWindowApplication.h"
#include "DBLookupComboBox.h"
#include "DateEdit.h"
#include "PreEmbarqueModule.h"
#include "ReportProgressDialog.h"
#include "ScopedInteraction.h"
#include "TF_RControlePreEmbarque.h"
#include "TGlobal_Library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <cstdio>

namespace {

// The jobs the queue has had, as lpstat lists them.
int jobs(const QString& queue)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
    lpstat.waitForFinished();
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
}

} // namespace

int main(int argc, char** argv)
{
    const BenchWindowApplication application(argc, argv);
    const int boxes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int destination = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2;
    const QString queue = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("PDF");
    BenchSupport::connectToLargeDay(boxes);

    TF_RControlePreEmbarque form(Global_Library->DBXConnection);
    form.show();
    form.DBLookupComboBox1->setKeyValue(destination);
    form.cxDateEditData->setDate(QDate(2024, 3, 5));
    QElapsedTimer clock;
    qint64 dialogAt = 0;
    ScopedInteraction interaction;
    interaction.onPrint = [&](QPrinter& printer) {
        dialogAt = clock.nsecsElapsed();
        printer.setPrinterName(queue);
        return true;
    };
    interaction.onModal = [&](QDialog* dialog) -> int {
        auto* progress = qobject_cast<ReportProgressDialog*>(dialog);
        if (!progress)
            return 0;
        progress->show();
        while (progress->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return progress->result();
    };
    const int before = jobs(queue);
    clock.start();
    form.B_Imprime->click();
    const qint64 queuedAt = clock.nsecsElapsed();
    const int added = jobs(queue) - before;
    for (const QString& error : interaction.texts(ScopedInteraction::Box::Error))
        std::printf("Error: %s\n", qPrintable(error));

    const double ms = 1e-6;
    std::printf("Large day: %d boxes, company 1, destination %d, queue %s: %d job(s) added\n", boxes, destination, qPrintable(queue), added);
    std::printf("  Imprime -> print dialog (rows loaded)     : %8.1f ms\n", dialogAt * ms);
    std::printf("  print dialog -> job in the queue          : %8.1f ms\n", (queuedAt - dialogAt) * ms);
    std::printf("  Imprime -> job in the queue               : %8.1f ms\n", queuedAt * ms);
    PreEmbarqueModule::unload();
    return 0;
}
