#include "TextFit.h"

#include <QFontMetricsF>
#include <vector>

QString TextFit::fit(const QString& text, const QFontMetricsF& metrics, double room, int alignment, double* width)
{
    room += Tolerance;
    const double whole = text.isEmpty() ? 0.0 : metrics.horizontalAdvance(text);
    if (width)
        *width = whole <= room ? whole : -1.0;
    if (whole <= room)
        return text;
    std::vector<double> advances;
    advances.reserve(size_t(text.size()));
    double total = 0;
    for (const QChar c : text) {
        advances.push_back(metrics.horizontalAdvance(c));
        total += advances.back();
    }
    int first = 0;
    int last = int(text.size()); // one past the last character kept
    const bool right = alignment & Qt::AlignRight;
    const bool centre = alignment & Qt::AlignHCenter;
    bool fromEnd = !right;
    while (first < last && total > room) {
        if (fromEnd)
            total -= advances[size_t(--last)];
        else
            total -= advances[size_t(first++)];
        if (centre)
            fromEnd = !fromEnd;
    }
    return text.mid(first, last - first).trimmed();
}
