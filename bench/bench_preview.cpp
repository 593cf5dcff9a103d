// The preview of a large shipping day: time from Execute to the first page painted on screen,
// next to the time to produce every page. Run by hand: bench_preview [boxes] (default 200000)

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

namespace {

// Notes when the viewer first paints a page.
class FirstPaint : public QObject
{
public:
    FirstPaint(ReportViewer* viewer, QElapsedTimer& clock)
        : m_viewer(viewer)
        , m_clock(clock)
    {
    }
    qint64 at = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && at < 0 && m_viewer->pageCount() > 0)
            at = m_clock.nsecsElapsed();
        return false;
    }

private:
    ReportViewer* m_viewer;
    QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    const BenchWindowApplication application(argc, argv);
    const int boxes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    BenchSupport::connectToLargeDay(boxes);

    PreEmbarqueReportData data(Global_Library->DBXConnection);
    data.bindReport(1.0, UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0)), 0.0, 0.0);
    QElapsedTimer clock;
    clock.start();
    data.loadReport();
    const qint64 loaded = clock.nsecsElapsed();
    PreEmbarqueReport sheet(&data);
    sheet.prepareRun();

    TCF_Preview7 window;
    window.resize(1280, 900);
    FirstPaint firstPaint(window.ppViewer1, clock);
    window.ppViewer1->viewport()->installEventFilter(&firstPaint);
    qint64 executeAt = 0;
    qint64 producedAt = 0;
    ScopedInteraction interaction;
    interaction.onModal = [&](QDialog* dialog) -> int {
        dialog->show();
        while (!window.executed() || window.ppViewer1->isGenerating())
            QApplication::processEvents();
        producedAt = clock.nsecsElapsed();
        QApplication::processEvents();
        dialog->close();
        return 0;
    };
    executeAt = clock.nsecsElapsed();
    window.Execute(&sheet.ppRelatorio);

    const double ms = 1e-6;
    std::printf("Large day: %d boxes, company 1, %d rows loaded in %.0f ms\n", boxes, data.cds_Relatorio->recordCount(), loaded * ms);
    std::printf("  Execute -> first page painted : %7.1f ms (%.1f ms after the rows were loaded; target < 500)\n",
                (firstPaint.at - executeAt) * ms, (firstPaint.at - loaded) * ms);
    std::printf("  Execute -> every page produced: %7.1f ms for %d pages (%lld ms of it code-list queries)\n",
                (producedAt - executeAt) * ms, window.ppViewer1->pageCount(), static_cast<long long>(sheet.codeQueryMs()));
    std::printf("  first page / full production  : %.1f %% (target < 5 %%)\n",
                100.0 * double(firstPaint.at - executeAt) / double(producedAt - executeAt));
    PreEmbarqueModule::unload();
    return 0;
}
