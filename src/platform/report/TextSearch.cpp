#include "TextSearch.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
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

// A text as the page shows it: one item, or the lines of a wrapped text joined again.
struct Run
{
    int first = 0;
    int last = 0;
    QString text;
};

bool isText(const std::vector<DisplayItem>& items, int i)
{
    return i >= 0 && i < int(items.size()) && items[size_t(i)].kind == DisplayItem::Kind::Text;
}

bool goesOn(const std::vector<DisplayItem>& items, int i)
{
    return isText(items, i) && items[size_t(i)].wrapsOn && isText(items, i + 1);
}

// The run an item belongs to.
Run runAt(const std::vector<DisplayItem>& items, int i)
{
    Run run;
    run.first = i;
    while (goesOn(items, run.first - 1))
        --run.first;
    run.last = run.first;
    run.text = items[size_t(run.first)].text;
    while (goesOn(items, run.last)) {
        ++run.last;
        run.text += items[size_t(run.last)].text;
    }
    return run;
}

// Where a character of an item is in its run's text.
int offsetInRun(const std::vector<DisplayItem>& items, const Run& run, int item, int start)
{
    int offset = start;
    for (int k = run.first; k < item; ++k)
        offset += int(items[size_t(k)].text.size());
    return offset;
}

// A match at a place of a run's text, told by the line it starts in.
TextMatch matchInRun(const std::vector<DisplayItem>& items, const Run& run, int page, int offset, int length)
{
    int item = run.first;
    while (item < run.last && offset >= int(items[size_t(item)].text.size())) {
        offset -= int(items[size_t(item)].text.size());
        ++item;
    }
    return TextMatch{page, item, offset, length};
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
        const bool fromPlace = p == after.page && isText(items, after.item);
        int i = fromPlace ? runAt(items, after.item).first : (p == after.page ? std::max(0, after.item) : 0);
        while (i < int(items.size())) {
            if (!isText(items, i)) {
                ++i;
                continue;
            }
            const Run run = runAt(items, i);
            const bool here = fromPlace && after.item >= run.first && after.item <= run.last;
            const int from = here ? offsetInRun(items, run, after.item, after.start) + 1 : 0;
            const int at = int(run.text.indexOf(text, from, Qt::CaseInsensitive));
            if (at >= 0)
                return matchInRun(items, run, p, at, int(text.size()));
            i = run.last + 1;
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
        int i = p == before.page && before.item >= 0 ? std::min(before.item, int(items.size()) - 1) : int(items.size()) - 1;
        while (i >= 0) {
            if (!isText(items, i)) {
                --i;
                continue;
            }
            const Run run = runAt(items, i);
            const bool here = p == before.page && before.item >= run.first && before.item <= run.last;
            const int limit = here ? offsetInRun(items, run, before.item, before.start) : int(run.text.size()) + 1;
            const int at = limit <= 0 ? -1 : int(run.text.lastIndexOf(text, here ? limit - 1 : -1, Qt::CaseInsensitive));
            if (at >= 0)
                return matchInRun(items, run, p, at, int(text.size()));
            i = run.first - 1;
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

std::vector<TextPiece> TextSearch::pieces(const ReportPage& page, const TextMatch& match)
{
    std::vector<TextPiece> pieces;
    int item = match.item;
    int start = match.start;
    int remaining = match.length;
    while (remaining > 0 && isText(page.items, item)) {
        const int length = std::min(remaining, int(page.items[size_t(item)].text.size()) - start);
        if (length > 0)
            pieces.push_back(TextPiece{item, start, length});
        remaining -= std::max(0, length);
        if (!goesOn(page.items, item))
            break;
        ++item;
        start = 0;
    }
    return pieces;
}
