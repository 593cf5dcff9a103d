#pragma once

#include "PageSink.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class AtomicFileWriter;
class QBuffer;
class QPainter;
class QPdfWriter;

// Writes pages into a PDF file as they come, with real text and embedded font subsets; the
// outline the pages carry becomes the file's bookmarks. The file appears, or replaces the one
// there, only when finish() wrote it whole; a run that fails or stops before leaves the earlier
// file as it was (see AtomicFileWriter for links and devices). The document is made in memory:
// the bookmarks are added to the finished document before any byte reaches the path.
class PdfOutput : public PageSink
{
public:
    explicit PdfOutput(const QString& path, const QString& title = QStringLiteral("Report"));
    ~PdfOutput() override;

    bool addPage(const ReportPage& page) override;
    // Ends the document, adds the bookmarks and puts the file in place; throws InOutError when
    // it could not be written whole (a full disk, for one).
    void finish();

private:
    QString m_path;
    std::unique_ptr<AtomicFileWriter> m_file;
    QByteArray m_document;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
    std::vector<OutlineNode> m_outline;
};
