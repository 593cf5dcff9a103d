#include "PrinterOutput.h"

#include "InOutError.h"
#include "ReportPainter.h"

#include <QPrinter>
#include <QPrinterInfo>

PrinterOutput::PrinterOutput(QPrinter& printer)
    : m_printer(printer)
{
}

PrinterOutput::~PrinterOutput()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PrinterOutput::addPage(const ReportPage& page)
{
    const int from = m_printer.fromPage();
    const int to = m_printer.toPage();
    if (from > 0 && (page.number < from || page.number > to))
        return to == 0 || page.number < to;
    m_printer.setFullPage(true);
    if (!m_painter.isActive()) {
        refuseAStoppedQueue();
        m_printer.setPageSize(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter));
        if (!m_painter.begin(&m_printer))
            throw InOutError(QStringLiteral("A impressora %1 não pode imprimir.").arg(m_printer.printerName()));
    } else if (!m_printer.newPage()) {
        throw InOutError(QStringLiteral("A impressora %1 recusou uma nova página.").arg(m_printer.printerName()));
    }
    ReportPainter::paintPage(page, m_painter);
    ++m_printed;
    return true;
}

void PrinterOutput::refuseAStoppedQueue() const
{
#ifndef Q_OS_WIN
    // A stopped CUPS queue still takes the job (or drops it, when it also refuses jobs) without a
    // word to the program that sends it: the clerk would wait at the printer for pages that do
    // not come. Qt's CUPS support reports exactly that state, and nothing else, as an error; its
    // state is asked for now, not when the dialog opened. (Windows's print support counts a
    // printer low on toner or out of paper as in error too: there the spooler keeps the job and
    // shows it, so it goes.)
    if (m_printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo(m_printer).state() == QPrinter::Error)
        throw InOutError(QStringLiteral("A impressora %1 está parada e não imprime.\nVerifique a impressora (ou peça ao "
                                        "responsável que a libere) e imprima de novo.")
                             .arg(m_printer.printerName()));
#endif
}
