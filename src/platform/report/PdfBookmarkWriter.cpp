#include "PdfBookmarkWriter.h"

#include "InOutError.h"

#include <QFile>
#include <algorithm>
#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

void link(QPDF& pdf, const QByteArray& document, const QString& name, const std::vector<OutlineNode>& nodes)
{
    pdf.processMemoryFile(QFile::encodeName(name).constData(), document.constData(), size_t(document.size()));
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.empty())
        return;

    // The tree: each node's parent is the last node one level up (-1: the outline's root).
    const int count = int(nodes.size());
    std::vector<int> parent(size_t(count), -1);
    std::vector<std::vector<int>> children(size_t(count) + 1); // the root's children last
    std::vector<int> open; // the last node on each level above
    for (int i = 0; i < count; ++i) {
        const int level = std::clamp(nodes[size_t(i)].level, 0, int(open.size()));
        open.resize(size_t(level));
        parent[size_t(i)] = level > 0 ? open.back() : -1;
        children[size_t(parent[size_t(i)] < 0 ? count : parent[size_t(i)])].push_back(i);
        open.push_back(i);
    }

    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    std::vector<QPDFObjectHandle> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        items.push_back(pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
    auto itemOf = [&](int index) { return index < 0 || index == count ? outlines : items[size_t(index)]; };

    for (int i = 0; i < count; ++i) {
        const OutlineNode& node = nodes[size_t(i)];
        QPDFObjectHandle item = items[size_t(i)];
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(node.text.toStdString()));
        item.replaceKey("/Parent", itemOf(parent[size_t(i)]));
        // The place on the page, in points from the page's bottom edge.
        QPDFObjectHandle page = pages[size_t(std::clamp(node.page, 1, int(pages.size())) - 1)].getObjectHandle();
        const double height = QPDFPageObjectHelper(page).getMediaBox().getArrayItem(3).getNumericValue();
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(page);
        dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
        dest.appendItem(QPDFObjectHandle::newNull());
        dest.appendItem(QPDFObjectHandle::newReal(std::max(0.0, height - node.topMm / 25.4 * 72), 2));
        dest.appendItem(QPDFObjectHandle::newNull());
        item.replaceKey("/Dest", dest);
    }
    for (int owner = 0; owner <= count; ++owner) {
        const std::vector<int>& kids = children[size_t(owner)];
        if (kids.empty())
            continue;
        QPDFObjectHandle item = itemOf(owner);
        item.replaceKey("/First", items[size_t(kids.front())]);
        item.replaceKey("/Last", items[size_t(kids.back())]);
        // Every node starts closed; the root shows its own children.
        item.replaceKey("/Count", QPDFObjectHandle::newInteger(owner == count ? int(kids.size()) : -int(kids.size())));
        for (size_t k = 0; k < kids.size(); ++k) {
            if (k > 0)
                items[size_t(kids[k])].replaceKey("/Prev", items[size_t(kids[k - 1])]);
            if (k + 1 < kids.size())
                items[size_t(kids[k])].replaceKey("/Next", items[size_t(kids[k + 1])]);
        }
    }
    QPDFObjectHandle root = pdf.getRoot();
    root.replaceKey("/Outlines", outlines);
    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

} // namespace

QByteArray PdfBookmarkWriter::withBookmarks(const QByteArray& document, const QString& name, const std::vector<OutlineNode>& nodes)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        link(pdf, document, name, nodes);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()), int(bytes->getSize()));
    } catch (const std::exception& e) {
        throw InOutError(QStringLiteral("Cannot write the bookmarks of %1: %2").arg(name, QString::fromLocal8Bit(e.what())));
    }
}
