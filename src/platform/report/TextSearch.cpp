#include "TextSearch.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <tuple>

namespace {

// Measured where the report's texts are measured: at the PDF output's 1200 dpi.
const QImage& measureDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(47244);
        i.setDotsPerMeterY(47244);
        return i;
    }();
    return image;
}

} // namespace

bool TextMatch::operator<(const TextMatch& other) const
{
    return std::tie(page, item, start) < std::tie(other.page, other.item, other.start);
}

bool TextMatch::operator==(const TextMatch& other) const
{
    return std::tie(page, item, start, length) == std::tie(other.page, other.item, other.start, other.length);
}

TextMatch TextSearch::findNext(const std::vector<ReportPage>& pages, const QString& text, const TextMatch& after)
{
    if (text.isEmpty())
        return TextMatch();
    for (int p = std::max(0, after.page); p < int(pages.size()); ++p) {
        const std::vector<DisplayItem>& items = pages[size_t(p)].items;
        const int firstItem = p == after.page ? std::max(0, after.item) : 0;
        for (int i = firstItem; i < int(items.size()); ++i) {
            const DisplayItem& item = items[size_t(i)];
            if (item.kind != DisplayItem::Kind::Text)
                continue;
            const int from = p == after.page && i == after.item ? after.start + 1 : 0;
            const int at = int(item.text.indexOf(text, from, Qt::CaseInsensitive));
            if (at >= 0)
                return TextMatch{p, i, at, int(text.size())};
        }
    }
    return TextMatch();
}

TextMatch TextSearch::findPrevious(const std::vector<ReportPage>& pages, const QString& text, const TextMatch& before)
{
    if (text.isEmpty())
        return TextMatch();
    // Before a page's first text means from the end of the page before it.
    const int startPage = before.item < 0 ? before.page - 1 : before.page;
    for (int p = std::min(startPage, int(pages.size()) - 1); p >= 0; --p) {
        const std::vector<DisplayItem>& items = pages[size_t(p)].items;
        const int lastItem = p == before.page && before.item >= 0 ? std::min(before.item, int(items.size()) - 1) : int(items.size()) - 1;
        for (int i = lastItem; i >= 0; --i) {
            const DisplayItem& item = items[size_t(i)];
            if (item.kind != DisplayItem::Kind::Text)
                continue;
            const bool here = p == before.page && i == before.item;
            if (here && before.start <= 0)
                continue;
            const int at = int(here ? item.text.lastIndexOf(text, before.start - 1, Qt::CaseInsensitive)
                                    : item.text.lastIndexOf(text, -1, Qt::CaseInsensitive));
            if (at >= 0)
                return TextMatch{p, i, at, int(text.size())};
        }
    }
    return TextMatch();
}

QRectF TextSearch::matchRect(const DisplayItem& item, int start, int length)
{
    QFont font(item.fontFamily);
    font.setPointSizeF(item.fontPoints);
    font.setBold(item.bold);
    const QFontMetricsF metrics(font, &measureDevice());
    const double perMm = 1200 / 25.4;
    const double whole = metrics.horizontalAdvance(item.text) / perMm;
    const double before = metrics.horizontalAdvance(item.text.left(start)) / perMm;
    const double width = metrics.horizontalAdvance(item.text.mid(start, length)) / perMm;
    double left = item.rect.left();
    if (item.alignment & Qt::AlignRight)
        left = item.rect.right() - whole;
    else if (item.alignment & Qt::AlignHCenter)
        left = item.rect.left() + (item.rect.width() - whole) / 2;
    return QRectF(left + before, item.rect.top(), width, metrics.height() / perMm);
}
