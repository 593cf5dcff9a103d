#pragma once

#include "ReportPage.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Adds a report's outline to a finished PDF file as its bookmarks, so that a PDF reader shows
// the same tree as the preview and a click on a bookmark opens its page at its place. Qt's PDF
// writer makes no bookmarks; the file is rewritten through qpdf, a maintained PDF library that
// Debian ships (libqpdf), which keeps the pages, fonts and streams as they are. The rewritten
// file comes back as bytes, so that the caller puts it in place whole.
class PdfBookmarkWriter
{
public:
    // Nodes in the order a report run makes them (depth first, each with its level). Throws
    // InOutError when the file cannot be read or rewritten.
    static QByteArray withBookmarks(const QString& path, const std::vector<OutlineNode>& nodes);
};
