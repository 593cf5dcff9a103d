#include "ReportRun.h"

#include "PageSink.h"
#include "Report.h"

// The page being filled, where the next band goes, and which row comes next.
class ReportRun::State
{
public:
    State(Report& report, PageSink& output)
        : r(report)
        , sink(output)
    {
    }

    // Works until one more page has gone to the sink, or to the end; false once the run is over.
    bool step()
    {
        const int before = emitted;
        while (!done && emitted == before)
            advance();
        return !done;
    }

    bool finished() const { return done; }
    int pages() const { return pageNumber; }

private:
    void advance()
    {
        if (!started)
            begin();
        else if (nextRow < rowTotal && !stopped)
            printRow(nextRow++);
        else
            end();
    }

    void begin()
    {
        started = true;
        r.m_outline.clear();
        rowTotal = r.m_pipeline.rowCount();
        if (rowTotal == 0) {
            startPage(false);
            emitPage();
            done = true;
            return;
        }
        current.assign(size_t(r.groupCount()), QVariant());
        r.m_pipeline.setPosition(0);
        startPage(true);
    }

    void printRow(int at)
    {
        const int levels = r.groupCount();
        r.m_pipeline.setPosition(at);
        int level = levels;
        for (int g = 0; g < levels; ++g) {
            if (at == 0 || r.m_pipeline.value(r.group(g).breakField) != current[size_t(g)]) {
                level = g;
                break;
            }
        }
        if (at > 0 && level < levels) {
            r.m_pipeline.setPosition(at - 1);
            closeGroups(level);
            r.m_pipeline.setPosition(at);
        }
        for (int g = level; g < levels; ++g) {
            ReportGroup& group = r.group(g);
            current[size_t(g)] = r.m_pipeline.value(group.breakField);
            if (group.newPage && !pageIsFresh)
                newPage();
            if (group.keepTogether) {
                const double needed = groupHeight(g, at);
                if (needed > room() && needed <= freshRoom())
                    newPage();
            }
            const double top = y;
            printBand(*group.header);
            activeGroups = g + 1;
            if (group.outline) {
                addOutlineNode(outlineDepth() - 1, current[size_t(g)].toString(), top);
                notedPage = 0;
            }
        }
        if (r.m_detail->height() > room())
            newPage();
        // Under the innermost group, a node for each page it prints on.
        if (notedPage != pageNumber) {
            addOutlineNode(outlineDepth(), QStringLiteral("Página %1").arg(pageNumber), y);
            notedPage = pageNumber;
        }
        printBand(*r.m_detail);
    }

    void end()
    {
        r.m_pipeline.setPosition(rowTotal - 1);
        if (!stopped) {
            closeGroups(0);
            emitPage();
        }
        done = true;
    }

    // Groups in force that make outline nodes: the level of the nodes inside them.
    int outlineDepth() const
    {
        int depth = 0;
        for (int g = 0; g < activeGroups; ++g) {
            if (r.group(g).outline)
                ++depth;
        }
        return depth;
    }

    void addOutlineNode(int level, const QString& text, double bandTop)
    {
        const OutlineNode node{level, text, pageNumber, r.m_margin + bandTop};
        r.m_outline.push_back(node);
        page.outline.push_back(node);
    }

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
        ++emitted;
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
    std::vector<QVariant> current; // the break value of each group in force
    int rowTotal = 0;
    int nextRow = 0;
    int emitted = 0;
    int notedPage = 0; // the page of the last page node under the innermost group
    bool started = false;
    bool done = false;
};

ReportRun::ReportRun(Report& report, PageSink& sink)
    : d(std::make_unique<State>(report, sink))
{
}

ReportRun::~ReportRun() = default;

bool ReportRun::step()
{
    return d->step();
}

bool ReportRun::finished() const
{
    return d->finished();
}

int ReportRun::pageCount() const
{
    return d->pages();
}
