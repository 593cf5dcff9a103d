#pragma once

#include "PageSink.h"

#include <QPainter>

class QPrinter;

// Paints pages onto a printer, within the page range the print dialog chose.
class PrinterOutput : public PageSink
{
public:
    explicit PrinterOutput(QPrinter& printer);
    ~PrinterOutput() override;
    bool addPage(const ReportPage& page) override;
    int printedPages() const { return m_printed; }

private:
    void refuseAStoppedQueue() const;

    QPrinter& m_printer;
    QPainter m_painter;
    int m_printed = 0;
};
