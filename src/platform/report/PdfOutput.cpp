#include "PdfOutput.h"

#include "AtomicFileWriter.h"
#include "InOutError.h"
#include "PdfBookmarkWriter.h"
#include "ReportPainter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

PdfOutput::PdfOutput(const QString& path, const QString& title)
    : m_path(path)
    , m_file(std::make_unique<AtomicFileWriter>(path))
    , m_buffer(std::make_unique<QBuffer>(&m_document))
{
    m_buffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("preembarque"));
    m_writer->setResolution(1200);
}

PdfOutput::~PdfOutput()
{
    // Unfinished: the document stays in memory and the path as it was.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PdfOutput::addPage(const ReportPage& page)
{
    const QPageLayout layout(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter),
                             page.widthMm > page.heightMm ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    if (!m_painter) {
        m_writer->setPageLayout(layout);
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get()))
            throw InOutError(QStringLiteral("Cannot write the PDF file %1").arg(m_path));
    } else {
        m_writer->setPageLayout(layout);
        m_writer->newPage();
    }
    ReportPainter::paintPage(page, *m_painter);
    m_outline.insert(m_outline.end(), page.outline.begin(), page.outline.end());
    ++m_pages;
    return true;
}

void PdfOutput::finish()
{
    if (!m_painter) {
        // A report always has a page; an empty run still leaves a valid file.
        ReportPage blank;
        addPage(blank);
    }
    if (!m_painter->end())
        throw InOutError(QStringLiteral("Cannot write the PDF file %1").arg(m_path));
    m_buffer->close();
    m_file->write(m_outline.empty() ? m_document : PdfBookmarkWriter::withBookmarks(m_document, m_path, m_outline));
    m_file->commit();
}
