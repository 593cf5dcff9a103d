#include "Report.h"

#include "ReportRun.h"

Report::Report()
    : m_header(std::make_unique<ReportBand>(QStringLiteral("ppHeaderBand1"), 0))
    , m_footer(std::make_unique<ReportBand>(QStringLiteral("ppFooterBand1"), 0))
    , m_detail(std::make_unique<ReportBand>(QStringLiteral("ppDetailBand1"), 0))
{
}

void Report::setPage(double widthMm, double heightMm, double marginMm)
{
    m_pageWidth = widthMm;
    m_pageHeight = heightMm;
    m_margin = marginMm;
}

ReportGroup& Report::addGroup(const QString& name, const QString& breakField, double headerMm, double footerMm)
{
    auto g = std::make_unique<ReportGroup>();
    const QString n = QString::number(m_groups.size() + 1);
    g->name = name;
    g->breakField = breakField;
    g->header = std::make_unique<ReportBand>(QStringLiteral("ppGroupHeaderBand") + n, headerMm);
    g->footer = std::make_unique<ReportBand>(QStringLiteral("ppGroupFooterBand") + n, footerMm);
    m_groups.push_back(std::move(g));
    return *m_groups.back();
}

ReportElement* Report::element(const QString& name)
{
    std::vector<ReportBand*> bands = {m_header.get(), m_footer.get(), m_detail.get()};
    for (const auto& g : m_groups) {
        bands.push_back(g->header.get());
        bands.push_back(g->footer.get());
    }
    for (ReportBand* b : bands) {
        if (ReportElement* e = b->element(name))
            return e;
    }
    return nullptr;
}

int Report::generate(PageSink& sink)
{
    ReportRun run(*this, sink);
    while (run.step()) {
    }
    return run.pageCount();
}
