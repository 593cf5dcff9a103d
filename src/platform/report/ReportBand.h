#pragma once

#include "ReportElement.h"

#include <functional>
#include <memory>
#include <vector>

// A band: a strip of the page with its elements, printed whole, with events before and after.
class ReportBand
{
public:
    using Event = std::function<void()>;

    ReportBand(const QString& name, double heightMm);

    const QString& name() const { return m_name; }
    double height() const { return m_height; }
    void setHeight(double heightMm) { m_height = heightMm; }

    ReportElement& add(ReportElement::Kind kind, const QString& name, const QRectF& rectMm);
    ReportElement* element(const QString& name);
    const std::vector<std::unique_ptr<ReportElement>>& elements() const { return m_elements; }

    Event beforePrint;
    Event afterPrint;

private:
    QString m_name;
    double m_height;
    std::vector<std::unique_ptr<ReportElement>> m_elements;
};
