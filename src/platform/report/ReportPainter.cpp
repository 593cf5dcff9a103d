#include "ReportPainter.h"

#include "ReportPage.h"
#include "TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>

void ReportPainter::paintPage(const ReportPage& page, QPainter& painter)
{
    QPaintDevice* device = painter.device();
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    auto px = [&](const QRectF& mm) { return QRectF(mm.left() * sx, mm.top() * sy, mm.width() * sx, mm.height() * sy); };
    auto penWidth = [&](double points) { return points / 72.0 * device->logicalDpiX(); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font;
    QString fontKey;
    for (const DisplayItem& item : page.items) {
        switch (item.kind) {
        case DisplayItem::Kind::Rectangle:
            painter.setPen(item.outline.isValid() ? QPen(item.outline, penWidth(item.penPoints)) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(px(item.rect));
            break;
        case DisplayItem::Kind::Line: {
            painter.setPen(QPen(item.outline, penWidth(item.penPoints), Qt::SolidLine, Qt::FlatCap));
            const QRectF r = px(item.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case DisplayItem::Kind::Text: {
            const QString key = item.fontFamily + QString::number(item.fontPoints) + QLatin1Char(item.bold ? 'b' : 'n');
            if (key != fontKey) {
                font = QFont(item.fontFamily);
                font.setPointSizeF(item.fontPoints);
                font.setBold(item.bold);
                painter.setFont(font);
                fontKey = key;
            }
            painter.setPen(Qt::black);
            const QRectF box = px(item.rect);
            const int flags = int(item.alignment) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
            if (!item.fixedSize) {
                painter.drawText(box, flags, item.text);
                break;
            }
            // The text was fitted with the PDF's metrics; the screen lays glyphs out with its own,
            // rounder advances, which can make it wider. Each device cuts it again with its own
            // metrics, and the box's sides clip whatever still overhangs (never its height: a
            // descender may reach below a tight box).
            painter.save();
            painter.setClipRect(QRectF(box.left(), box.top() - box.height(), box.width(), 3 * box.height()), Qt::IntersectClip);
            painter.drawText(box, flags, TextFit::fit(item.text, QFontMetricsF(font, device), box.width(), item.alignment));
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QRectF ReportPainter::textRect(const DisplayItem& item, int start, int length, QPaintDevice* device)
{
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    const QRectF box(item.rect.left() * sx, item.rect.top() * sy, item.rect.width() * sx, item.rect.height() * sy);
    QFont font(item.fontFamily);
    font.setPointSizeF(item.fontPoints);
    font.setBold(item.bold);
    const QFontMetricsF metrics(font, device);
    // A text fitted to its box shows what the device's own cut leaves of it, as paintPage draws.
    QString shown = item.text;
    int offset = 0;
    if (item.fixedSize) {
        shown = TextFit::fit(item.text, metrics, box.width(), item.alignment);
        const int at = int((item.alignment & Qt::AlignRight) ? item.text.lastIndexOf(shown) : item.text.indexOf(shown));
        offset = std::max(0, at);
    }
    const int from = std::clamp(start - offset, 0, int(shown.size()));
    const int to = std::clamp(start + length - offset, from, int(shown.size()));
    const double whole = metrics.horizontalAdvance(shown);
    double left = box.left();
    if (item.alignment & Qt::AlignRight)
        left = box.right() - whole;
    else if (item.alignment & Qt::AlignHCenter)
        left = box.left() + (box.width() - whole) / 2;
    return QRectF(left + metrics.horizontalAdvance(shown.left(from)), box.top(), metrics.horizontalAdvance(shown.mid(from, to - from)),
                  metrics.height());
}
