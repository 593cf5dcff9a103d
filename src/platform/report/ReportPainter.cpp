#include "ReportPainter.h"

#include "ReportPage.h"
#include "TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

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
