#include "ReportElement.h"

#include "FormatSettings.h"
#include "ReportPage.h"
#include "ReportPipeline.h"
#include "TextFit.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Text is measured at the resolution of the PDF output, and converted to millimetres.
constexpr double MeasureDpi = DisplayItem::MeasureDpi;

const QImage& measureDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(std::lround(MeasureDpi / 0.0254));
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return image;
}

double toMm(double px)
{
    return px / MeasureDpi * 25.4;
}

} // namespace

ReportElement::ReportElement(Kind kind, const QString& name, const QRectF& rect)
    : m_kind(kind)
    , m_name(name)
    , m_rect(rect)
    , m_autoSize(kind == Kind::Label || kind == Kind::SystemVariable)
{
    if (kind == Kind::Line)
        m_outline = Qt::black;
}

ReportElement& ReportElement::font(const QString& family, double points, bool bold)
{
    m_fontFamily = family;
    m_fontPoints = points;
    m_bold = bold;
    m_metrics.reset();
    m_advances.clear();
    return *this;
}

const QFontMetricsF& ReportElement::metrics() const
{
    if (!m_metrics) {
        QFont font(m_fontFamily);
        font.setPointSizeF(m_fontPoints);
        font.setBold(m_bold);
        m_metrics.emplace(font, &measureDevice());
    }
    return *m_metrics;
}

double ReportElement::advance(const QString& text) const
{
    if (const auto known = m_advances.constFind(text); known != m_advances.constEnd())
        return *known;
    // Bounded: a column of values that never repeat keeps no more than a page or two of them.
    if (m_advances.size() >= 1024)
        m_advances.clear();
    const double width = text.isEmpty() ? 0.0 : metrics().horizontalAdvance(text);
    m_advances.insert(text, width);
    return width;
}

ReportElement& ReportElement::align(int alignment)
{
    m_alignment = alignment;
    return *this;
}

ReportElement& ReportElement::text(const QString& t)
{
    m_text = t;
    return *this;
}

ReportElement& ReportElement::field(const QString& name)
{
    m_field = name;
    return *this;
}

ReportElement& ReportElement::format(const QString& displayFormat)
{
    m_format = displayFormat;
    return *this;
}

ReportElement& ReportElement::variable(Variable v)
{
    m_variable = v;
    return *this;
}

ReportElement& ReportElement::autoSize(bool on)
{
    m_autoSize = on;
    return *this;
}

ReportElement& ReportElement::fill(const QColor& color)
{
    m_fill = color;
    return *this;
}

ReportElement& ReportElement::outline(const QColor& color)
{
    m_outline = color;
    return *this;
}

ReportElement& ReportElement::pen(double points)
{
    m_penPoints = points;
    return *this;
}

QString ReportElement::formatValue(const QVariant& value, const QString& displayFormat)
{
    if (value.isNull())
        return QString();
    const QLocale locale;
    if (displayFormat == QLatin1String(",0"))
        return locale.toString(qint64(std::llround(value.toDouble())));
    if (displayFormat == QLatin1String("#,##0.000"))
        return locale.toString(value.toDouble(), 'f', 3);
    if (value.userType() == QMetaType::QDateTime) {
        const QDateTime t = value.toDateTime();
        return t.time() == QTime(0, 0) ? FormatSettings::formatDate(t.date()) : FormatSettings::formatDateTime(t);
    }
    if (value.userType() == QMetaType::Double)
        return locale.toString(value.toDouble(), 'g', 15);
    return value.toString();
}

void ReportElement::render(ReportPage& page, const QPointF& origin, const ReportPipeline& data, int pageNumber) const
{
    DisplayItem item;
    item.element = m_name;
    item.rect = m_rect.translated(origin);
    item.fontFamily = m_fontFamily;
    item.fontPoints = m_fontPoints;
    item.bold = m_bold;
    item.alignment = m_alignment;
    switch (m_kind) {
    case Kind::Shape:
        item.kind = DisplayItem::Kind::Rectangle;
        item.fill = m_fill;
        item.outline = m_outline;
        item.penPoints = m_penPoints;
        page.items.push_back(item);
        return;
    case Kind::Line:
        item.kind = DisplayItem::Kind::Line;
        item.outline = m_outline;
        item.penPoints = m_penPoints;
        page.items.push_back(item);
        return;
    case Kind::Label:
        item.text = m_text;
        break;
    case Kind::DBText:
        item.text = formatValue(data.value(m_field), m_format);
        break;
    case Kind::SystemVariable:
        item.text = m_variable == Variable::PageNumber ? QStringLiteral("Page %1").arg(pageNumber)
                                                       : FormatSettings::formatDateTime(QDateTime::currentDateTime());
        break;
    case Kind::Memo: {
        // Wrapped at any character; lines that do not fit the fixed box are not printed.
        const QFontMetricsF& metrics = this->metrics();
        const double lineHeight = toMm(metrics.lineSpacing());
        const int maxLines = int(std::floor((m_rect.height() + 1e-6) / lineHeight));
        const QString text = m_lines.join(QLatin1Char('\n'));
        if (text != m_wrappedFor || m_wrapped.isEmpty() != m_lines.isEmpty()) {
            // Character advances add up: measuring each growing line again would cost the square
            // of a long code list on every page.
            m_wrapped.clear();
            m_wrapsOn.clear();
            for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
                QString line;
                double width = 0;
                for (const QChar c : paragraph) {
                    const double advance = toMm(metrics.horizontalAdvance(c));
                    if (!line.isEmpty() && width + advance > m_rect.width()) {
                        m_wrapped << line;
                        m_wrapsOn.push_back(true);
                        line.clear();
                        width = 0;
                    }
                    line += c;
                    width += advance;
                }
                m_wrapped << line;
                m_wrapsOn.push_back(false);
            }
            if (m_lines.isEmpty()) {
                m_wrapped.clear();
                m_wrapsOn.clear();
            }
            m_wrappedFor = text;
        }
        const QStringList& wrapped = m_wrapped;
        for (int i = 0; i < wrapped.size() && i < maxLines; ++i) {
            DisplayItem lineItem = item;
            lineItem.rect = QRectF(item.rect.left(), item.rect.top() + i * lineHeight, item.rect.width(), lineHeight);
            lineItem.text = wrapped[i];
            lineItem.fixedSize = true;
            lineItem.wrapsOn = m_wrapsOn[size_t(i)] && i + 1 < maxLines;
            page.items.push_back(lineItem);
        }
        return;
    }
    }
    item.kind = DisplayItem::Kind::Text;
    if (!m_autoSize) {
        // What fits whole keeps its advance for the devices of the measuring resolution; a text
        // that does not is cut character by character.
        const double room = m_rect.width() / 25.4 * MeasureDpi;
        const double whole = advance(item.text);
        if (whole <= room + TextFit::Tolerance)
            item.measuredWidth = whole;
        else
            item.text = TextFit::fit(item.text, metrics(), room, m_alignment);
        item.fixedSize = true;
    } else {
        // The box grows from the side the text is aligned to.
        const double grow = std::max(0.0, toMm(advance(item.text)) - m_rect.width());
        if (m_alignment & Qt::AlignRight)
            item.rect.setLeft(item.rect.left() - grow);
        else if (m_alignment & Qt::AlignHCenter)
            item.rect.adjust(-grow / 2, 0, grow / 2, 0);
        else
            item.rect.setRight(item.rect.right() + grow);
    }
    page.items.push_back(item);
}
