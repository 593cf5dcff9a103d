#include "Report.h"

#include "PageSink.h"

// One run of a report: the page being filled and where the next band goes.
class Report::Run
{
public:
    Run(Report& report, PageSink& output)
        : r(report)
        , sink(output)
    {
    }

    int generate()
    {
        const int rows = r.m_pipeline.rowCount();
        if (rows == 0) {
            startPage(false);
            emitPage();
            return pageNumber;
        }
        const int levels = r.groupCount();
        std::vector<QVariant> current(static_cast<size_t>(levels));
        r.m_pipeline.setPosition(0);
        startPage(true);
        for (int row = 0; row < rows && !stopped; ++row) {
            r.m_pipeline.setPosition(row);
            int level = levels;
            for (int g = 0; g < levels; ++g) {
                if (row == 0 || r.m_pipeline.value(r.group(g).breakField) != current[size_t(g)]) {
                    level = g;
                    break;
                }
            }
            if (row > 0 && level < levels) {
                r.m_pipeline.setPosition(row - 1);
                closeGroups(level);
                r.m_pipeline.setPosition(row);
            }
            for (int g = level; g < levels; ++g) {
                ReportGroup& group = r.group(g);
                current[size_t(g)] = r.m_pipeline.value(group.breakField);
                if (group.newPage && !pageIsFresh)
                    newPage();
                if (group.keepTogether) {
                    const double needed = groupHeight(g, row);
                    if (needed > room() && needed <= freshRoom())
                        newPage();
                }
                printBand(*group.header);
                if (group.outline)
                    r.m_outline.push_back({g, current[size_t(g)].toString(), pageNumber});
                activeGroups = g + 1;
            }
            if (r.m_detail->height() > room())
                newPage();
            printBand(*r.m_detail);
        }
        r.m_pipeline.setPosition(rows - 1);
        if (!stopped) {
            closeGroups(0);
            emitPage();
        }
        return pageNumber;
    }

private:
    double bodyHeight() const { return r.m_pageHeight - 2 * r.m_margin - r.m_footer->height(); }
    double room() const { return bodyHeight() - y; }

    // What a new page offers: the body below the page header and the reprinted group headers.
    double freshRoom() const
    {
        double used = r.m_header->height();
        for (int g = 0; g < activeGroups; ++g) {
            if (r.group(g).reprintHeader)
                used += r.group(g).header->height();
        }
        return bodyHeight() - used;
    }

    // The height of a group starting at a row: its header, its rows with the headers and footers
    // of the groups inside it, and its footer.
    double groupHeight(int level, int firstRow) const
    {
        const ReportPipeline& p = r.m_pipeline;
        const int rows = p.rowCount();
        double height = 0;
        for (int g = level; g < r.groupCount(); ++g)
            height += r.group(g).header->height() + r.group(g).footer->height();
        for (int row = firstRow; row < rows; ++row) {
            if (row > firstRow) {
                for (int g = 0; g <= level; ++g) {
                    if (p.valueAt(row, r.group(g).breakField) != p.valueAt(row - 1, r.group(g).breakField))
                        return height;
                }
                for (int g = level + 1; g < r.groupCount(); ++g) {
                    if (p.valueAt(row, r.group(g).breakField) != p.valueAt(row - 1, r.group(g).breakField)) {
                        for (int inner = g; inner < r.groupCount(); ++inner)
                            height += r.group(inner).header->height() + r.group(inner).footer->height();
                        break;
                    }
                }
            }
            height += r.m_detail->height();
        }
        return height;
    }

    void closeGroups(int level)
    {
        for (int g = r.groupCount() - 1; g >= level; --g) {
            ReportBand& footer = *r.group(g).footer;
            if (footer.height() > room())
                newPage();
            printBand(footer);
            activeGroups = g;
        }
    }

    void startPage(bool withHeader)
    {
        ++pageNumber;
        page = ReportPage();
        page.number = pageNumber;
        page.widthMm = r.m_pageWidth;
        page.heightMm = r.m_pageHeight;
        y = 0;
        if (withHeader)
            printBand(*r.m_header);
        for (int g = 0; g < activeGroups; ++g) {
            if (r.group(g).reprintHeader)
                printBand(*r.group(g).header);
        }
        pageIsFresh = true;
    }

    void emitPage()
    {
        if (page.number > 0 && r.m_pipeline.rowCount() > 0) {
            const double bottom = r.m_pageHeight - 2 * r.m_margin - r.m_footer->height();
            printBandAt(*r.m_footer, bottom);
        }
        if (!sink.addPage(page))
            stopped = true;
    }

    void newPage()
    {
        emitPage();
        if (!stopped)
            startPage(true);
    }

    void printBand(ReportBand& band)
    {
        printBandAt(band, y);
        y += band.height();
        pageIsFresh = false;
    }

    void printBandAt(ReportBand& band, double top)
    {
        if (band.beforePrint)
            band.beforePrint();
        const QPointF origin(r.m_margin, r.m_margin + top);
        for (const auto& e : band.elements()) {
            if (e->isVisible())
                e->render(page, origin, r.m_pipeline, pageNumber);
        }
        if (band.afterPrint)
            band.afterPrint();
    }

    Report& r;
    PageSink& sink;
    ReportPage page;
    int pageNumber = 0;
    double y = 0;
    int activeGroups = 0;
    bool pageIsFresh = true;
    bool stopped = false;
};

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
    m_outline.clear();
    Run run(*this, sink);
    return run.generate();
}
