#pragma once

#include "PageSink.h"

#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPdfWriter;

// Writes pages into a PDF file as they come, with real text and embedded font subsets; the
// outline the pages carry becomes the file's bookmarks.
class PdfOutput : public PageSink
{
public:
    explicit PdfOutput(const QString& path, const QString& title = QStringLiteral("Report"));
    ~PdfOutput() override;

    bool addPage(const ReportPage& page) override;
    // Ends the document and adds the bookmarks; throws InOutError when the file could not be
    // written.
    void finish();

private:
    QString m_path;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
    std::vector<OutlineNode> m_outline;
};
