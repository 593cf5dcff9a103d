#include "ReportBand.h"

ReportBand::ReportBand(const QString& name, double heightMm)
    : m_name(name)
    , m_height(heightMm)
{
}

ReportElement& ReportBand::add(ReportElement::Kind kind, const QString& name, const QRectF& rectMm)
{
    m_elements.push_back(std::make_unique<ReportElement>(kind, name, rectMm));
    return *m_elements.back();
}

ReportElement* ReportBand::element(const QString& name)
{
    for (const auto& e : m_elements) {
        if (e->name() == name)
            return e.get();
    }
    return nullptr;
}
