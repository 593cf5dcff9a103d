#include "PdfOutput.h"

#include "AtomicFileWriter.h"
#include "InOutError.h"
#include "PdfBookmarkWriter.h"
#include "ReportPainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

PdfOutput::PdfOutput(const QString& path, const QString& title)
    : m_path(path)
    , m_file(std::make_unique<AtomicFileWriter>(path))
    , m_writer(std::make_unique<QPdfWriter>(m_file->device()))
{
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("preembarque"));
    m_writer->setResolution(1200);
}

PdfOutput::~PdfOutput()
{
    // Unfinished: the document goes to the writer's file, which is then thrown away.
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
    if (m_outline.empty()) {
        m_file->commit();
        return;
    }
    // The bookmarks are added to the finished document; the file with them replaces the target
    // whole, and the one without is thrown away with its writer.
    m_file->finish();
    AtomicFileWriter marked(m_path);
    marked.write(PdfBookmarkWriter::withBookmarks(m_file->temporaryPath(), m_outline));
    marked.commit();
}
