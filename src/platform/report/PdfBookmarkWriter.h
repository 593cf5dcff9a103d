#pragma once

#include "ReportPage.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Adds a report's outline to a finished PDF document as its bookmarks, so that a PDF reader shows
// the same tree as the preview and a click on a bookmark opens its page at its place. Qt's PDF
// writer makes no bookmarks; the file is rewritten through qpdf, a maintained PDF library that
// Debian ships (libqpdf), which keeps the pages, fonts and streams as they are. The document
// goes in and comes back as bytes, so that the caller puts it in place whole.
class PdfBookmarkWriter
{
public:
    // The PDF `document` with the nodes, in the order a report run makes them (depth first,
    // each with its level); `name` names it in errors. Throws InOutError when it cannot be read
    // or rewritten.
    static QByteArray withBookmarks(const QByteArray& document, const QString& name, const std::vector<OutlineNode>& nodes);
};
