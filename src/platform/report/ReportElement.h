#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ReportPipeline;
struct ReportPage;

// An element of a band: a fixed label, a data field's text, a memo, a rectangle, a line or a
// system variable. Positions are millimetres from the band's left and top; fonts in points.
class ReportElement
{
public:
    enum class Kind { Label, DBText, Memo, Shape, Line, SystemVariable };
    enum class Variable { DateTime, PageNumber };

    ReportElement(Kind kind, const QString& name, const QRectF& rect);

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    const QRectF& rect() const { return m_rect; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // Text elements.
    ReportElement& font(const QString& family, double points, bool bold = false);
    ReportElement& align(int alignment);
    ReportElement& text(const QString& text);    // label caption
    ReportElement& field(const QString& name);   // data text
    ReportElement& format(const QString& displayFormat);
    ReportElement& variable(Variable variable);
    // An auto-sized text grows its box to its text; a fixed-size one shows what fits. Labels and
    // system variables size themselves unless told otherwise, data texts have a fixed size.
    ReportElement& autoSize(bool on);
    // Memo: the lines it holds, wrapped at any character and cut at its box.
    QStringList& lines() { return m_lines; }
    // Shapes and lines.
    ReportElement& fill(const QColor& color);
    ReportElement& outline(const QColor& color);
    ReportElement& pen(double points);

    // Adds what this element draws, at the band's position on the page. A fixed-size one-line
    // text shows only the characters that fit its box.
    void render(ReportPage& page, const QPointF& bandOrigin, const ReportPipeline& data, int pageNumber) const;

    // A value as a display format writes it: ",0" whole numbers with thousands separators,
    // "#,##0.000" three decimals; dates without a format use the module's short date and, when
    // the time is not midnight, the time. Numbers use the process's number format.
    static QString formatValue(const QVariant& value, const QString& displayFormat);

private:
    // The font's measures at the resolution of the PDF output, kept while the font stays.
    const QFontMetricsF& metrics() const;
    // A text's advance in those measures. A data text repeats its values from row to row (a
    // product's ten report types share its code, date, boxes and weight): each value is shaped
    // once while the font stays, not once per row.
    double advance(const QString& text) const;

    Kind m_kind;
    QString m_name;
    QRectF m_rect;
    bool m_visible = true;
    bool m_autoSize;
    QString m_text;
    QString m_field;
    QString m_format;
    Variable m_variable = Variable::DateTime;
    QStringList m_lines;
    mutable QString m_wrappedFor; // the memo text m_wrapped was made from
    mutable QStringList m_wrapped;
    mutable std::vector<bool> m_wrapsOn; // per wrapped line: cut at the box's edge, not a paragraph's end
    QString m_fontFamily = QStringLiteral("Arial");
    double m_fontPoints = 10;
    bool m_bold = false;
    mutable std::optional<QFontMetricsF> m_metrics;
    mutable QHash<QString, double> m_advances;
    int m_alignment = 0x0001; // Qt::AlignLeft
    QColor m_fill = Qt::white;
    QColor m_outline = Qt::black;
    double m_penPoints = 0.75;
};
