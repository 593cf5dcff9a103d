#include "ReportPainter.h"

#include "ReportPage.h"
#include "TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <optional>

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
    // A device pixel in the painter's units: the margin by which a text's ink must stay clear of
    // its box's sides to be drawn unclipped, whatever rounding places its glyphs.
    const double scale = std::abs(painter.worldTransform().m11());
    const double slack = scale > 0 && scale < 1 ? 1 / scale : 1.0;
    const bool measuredHere = device->logicalDpiX() == DisplayItem::MeasureDpi && device->logicalDpiY() == DisplayItem::MeasureDpi;
    // State is set only where it changes: each change is written into a PDF's page stream.
    QFont font;
    const DisplayItem* fontOf = nullptr;
    std::optional<QFontMetricsF> metrics;
    bool textPen = false;
    for (const DisplayItem& item : page.items) {
        switch (item.kind) {
        case DisplayItem::Kind::Rectangle:
            painter.setPen(item.outline.isValid() ? QPen(item.outline, penWidth(item.penPoints)) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(px(item.rect));
            textPen = false;
            break;
        case DisplayItem::Kind::Line: {
            painter.setPen(QPen(item.outline, penWidth(item.penPoints), Qt::SolidLine, Qt::FlatCap));
            const QRectF r = px(item.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            textPen = false;
            break;
        }
        case DisplayItem::Kind::Text: {
            if (!fontOf || item.fontFamily != fontOf->fontFamily || item.fontPoints != fontOf->fontPoints || item.bold != fontOf->bold) {
                font = QFont(item.fontFamily);
                font.setPointSizeF(item.fontPoints);
                font.setBold(item.bold);
                painter.setFont(font);
                metrics.reset();
            }
            fontOf = &item;
            if (!textPen) {
                painter.setPen(Qt::black);
                textPen = true;
            }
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
            if (!metrics)
                metrics.emplace(font, device);
            // At the resolution the page was measured at, a text that fitted then fits now: the
            // same font engine gives the same advance.
            double width = item.measuredWidth;
            const bool fitted = measuredHere && width >= 0 && width <= box.width() + 1e-6;
            const QString shown = fitted ? item.text : TextFit::fit(item.text, *metrics, box.width(), item.alignment, &width);
            if (shown.isEmpty())
                break;
            // A text that fits whole with its first and last glyphs' ink inside the box's sides
            // loses nothing to the clip: it is drawn without one, which keeps a PDF's page
            // stream free of a clip path per text.
            if (width >= 0) {
                const double left = item.alignment & Qt::AlignRight     ? box.right() - width
                                    : item.alignment & Qt::AlignHCenter ? box.left() + (box.width() - width) / 2
                                                                        : box.left();
                const double inkLeft = left + metrics->leftBearing(shown.front());
                const double inkRight = left + width - metrics->rightBearing(shown.back());
                if (inkLeft >= box.left() + slack && inkRight <= box.right() - slack) {
                    painter.drawText(box, flags, shown);
                    break;
                }
            }
            painter.save();
            painter.setClipRect(QRectF(box.left(), box.top() - box.height(), box.width(), 3 * box.height()), Qt::IntersectClip);
            painter.drawText(box, flags, shown);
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
