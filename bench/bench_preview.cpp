// The preview of a large shipping day: time from Execute to the first page painted on screen,
// next to the time to produce every page, in wall-clock and in this thread's processor time (on
// a shared machine the wall clock also counts the time other programs had the processor; the
// code-list queries run on this thread, so both count them). Run by hand, a few times over:
//   bench_preview [boxes]   (default 200000)

#include "BenchSupport.h"
#include "BenchWindowApplication.h"
#include "ScopedInteraction.h"
#include "PreEmbarqueModule.h"
#include "PreEmbarqueReport.h"
#include "PreEmbarqueReportData.h"
#include "ReportViewer.h"
#include "RowSet.h"
#include "TCF_Preview7.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

// A moment on both clocks.
struct Mark
{
    qint64 wall = -1;
    qint64 cpu = -1;
};

class Clock
{
public:
    Clock() { m_wall.start(); }
    Mark now() const
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return {m_wall.nsecsElapsed(), qint64(t.tv_sec) * 1000000000 + t.tv_nsec};
    }

private:
    QElapsedTimer m_wall;
};

// Milliseconds from one mark to another, wall clock and processor.
struct Span
{
    double wall;
    double cpu;
};

Span span(const Mark& from, const Mark& to)
{
    return {double(to.wall - from.wall) / 1e6, double(to.cpu - from.cpu) / 1e6};
}

// Notes when the viewer first paints a page.
class FirstPaint : public QObject
{
public:
    FirstPaint(ReportViewer* viewer, const Clock& clock)
        : m_viewer(viewer)
        , m_clock(clock)
    {
    }
    Mark at;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && at.wall < 0 && m_viewer->pageCount() > 0)
            at = m_clock.now();
        return false;
    }

private:
    ReportViewer* m_viewer;
    const Clock& m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    const BenchWindowApplication application(argc, argv);
    const int boxes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    BenchSupport::connectToLargeDay(boxes);

    PreEmbarqueReportData data(Global_Library->DBXConnection);
    data.bindReport(1.0, UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0)), 0.0, 0.0);
    const Clock clock;
    const Mark start = clock.now();
    data.loadReport();
    const Mark loaded = clock.now();
    PreEmbarqueReport sheet(&data);
    sheet.prepareRun();

    TCF_Preview7 window;
    window.resize(1280, 900);
    FirstPaint firstPaint(window.ppViewer1, clock);
    window.ppViewer1->viewport()->installEventFilter(&firstPaint);
    Mark firstMade;
    qint64 firstCodesMs = 0;
    QObject::connect(window.ppViewer1, &ReportViewer::pageAdded, [&](int index) {
        if (index == 0) {
            firstMade = clock.now();
            firstCodesMs = sheet.codeQueryMs();
        }
    });
    Mark productionStart;
    QObject::connect(window.ppViewer1, &ReportViewer::generatingChanged, [&](bool on) {
        if (on && productionStart.wall < 0)
            productionStart = clock.now();
    });
    Mark produced;
    ScopedInteraction interaction;
    interaction.onModal = [&](QDialog* dialog) -> int {
        dialog->show();
        while (!window.executed() || window.ppViewer1->isGenerating())
            QApplication::processEvents();
        produced = clock.now();
        QApplication::processEvents();
        dialog->close();
        return 0;
    };
    const Mark execute = clock.now();
    window.Execute(&sheet.ppRelatorio);

    const Span load = span(start, loaded);
    const Span first = span(execute, firstPaint.at);
    const Span shown = span(execute, productionStart);
    const Span made = span(productionStart, firstMade);
    const Span painted = span(firstMade, firstPaint.at);
    const Span all = span(execute, produced);
    std::printf("Large day: %d boxes, company 1, %d rows loaded in %.0f ms (processor %.0f ms)\n", boxes, data.cds_Relatorio->recordCount(),
                load.wall, load.cpu);
    std::printf("                                  wall clock  processor\n");
    std::printf("  Execute -> first page painted : %7.1f ms %7.1f ms (target < 500)\n", first.wall, first.cpu);
    std::printf("    the window shown            : %7.1f ms %7.1f ms\n", shown.wall, shown.cpu);
    std::printf("    first page made             : %7.1f ms %7.1f ms (%lld ms of it its code list)\n", made.wall, made.cpu,
                static_cast<long long>(firstCodesMs));
    std::printf("    until its paint starts      : %7.1f ms %7.1f ms\n", painted.wall, painted.cpu);
    std::printf("  Execute -> every page produced: %7.1f ms %7.1f ms for %d pages (%lld ms of it %d code-list queries)\n", all.wall, all.cpu,
                window.ppViewer1->pageCount(), static_cast<long long>(sheet.codeQueryMs()), sheet.codeQueries());
    std::printf("  first page / full production  : %6.1f %%  %6.1f %%   (target < 5 %%)\n", 100.0 * first.wall / all.wall,
                100.0 * first.cpu / all.cpu);
    PreEmbarqueModule::unload();
    return 0;
}
