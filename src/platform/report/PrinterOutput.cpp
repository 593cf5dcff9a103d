#include "PrinterOutput.h"

#include "InOutError.h"
#include "ReportPainter.h"

#include <QPrinter>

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
        m_printer.setPageSize(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter));
        if (!m_painter.begin(&m_printer))
            throw InOutError(QStringLiteral("The printer %1 cannot print.").arg(m_printer.printerName()));
    } else if (!m_printer.newPage()) {
        throw InOutError(QStringLiteral("The printer %1 refused a new page.").arg(m_printer.printerName()));
    }
    ReportPainter::paintPage(page, m_painter);
    ++m_printed;
    return true;
}
