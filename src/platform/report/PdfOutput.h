#pragma once

#include "PageSink.h"

#include <QString>
#include <memory>
#include <vector>

class AtomicFileWriter;
class QPainter;
class QPdfWriter;

// Writes pages into a PDF file as they come, with real text and embedded font subsets; the
// outline the pages carry becomes the file's bookmarks. The file appears, or replaces the one
// there, only when finish() wrote it whole; a run that fails or stops before leaves the earlier
// file as it was.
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
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
    std::vector<OutlineNode> m_outline;
};
