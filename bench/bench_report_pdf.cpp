// The pre-shipment control sheet of a large shipping day into a PDF: through the report engine,
// next to drawing the same texts, rectangles and lines straight onto a QPdfWriter. Run by hand:
// bench_report_pdf [boxes]   (default 200000)

#include "BenchSupport.h"
#include "PdfOutput.h"
#include "PreEmbarqueModule.h"
#include "PreEmbarqueReport.h"
#include "PreEmbarqueReportData.h"
#include "RecordingOutput.h"
#include "RowSet.h"
#include "RuntimeDirectory.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The pages' primitives drawn with plain QPainter calls: no bands, no display lists.
qint64 drawDirectly(const std::vector<ReportPage>& pages, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const double s = 1200 / 25.4;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const DisplayItem& item : pages[p].items) {
            const QRectF r(item.rect.left() * s, item.rect.top() * s, item.rect.width() * s, item.rect.height() * s);
            if (item.kind == DisplayItem::Kind::Text) {
                QFont font(item.fontFamily);
                font.setPointSizeF(item.fontPoints);
                font.setBold(item.bold);
                painter.setFont(font);
                painter.drawText(r, item.alignment | Qt::AlignTop, item.text);
            } else if (item.kind == DisplayItem::Kind::Rectangle) {
                painter.setPen(item.outline.isValid() ? QPen(item.outline, 12) : QPen(Qt::NoPen));
                painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush());
                painter.drawRect(r);
            } else {
                painter.setPen(QPen(Qt::black, 12));
                painter.drawLine(r.topLeft(), r.bottomRight());
            }
        }
    }
    painter.end();
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    // A run as root or in CI has no runtime folder: one of its own, so Qt does not warn.
    const RuntimeDirectory runtimeDirectory;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int boxes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    BenchSupport::connectToLargeDay(boxes);
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    data.bindReport(1.0, UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0)), 0.0, 0.0);
    QElapsedTimer timer;
    timer.start();
    data.loadReport();
    const qint64 loadMs = timer.elapsed();
    PreEmbarqueReport sheet(&data);
    QTemporaryDir out;

    // Engine: rows already loaded, then every page into the PDF (the code lists included).
    timer.start();
    PdfOutput pdf(out.filePath(QStringLiteral("engine.pdf")));
    const int pages = sheet.run(pdf);
    pdf.finish();
    const qint64 engineMs = timer.elapsed() - sheet.codeQueryMs();
    const qint64 codesMs = sheet.codeQueryMs();
    const double peak = BenchSupport::peakResidentMiB();

    RecordingOutput recorded;
    timer.start();
    sheet.run(recorded);
    const qint64 layoutMs = timer.elapsed();
    const qint64 directMs = drawDirectly(recorded.pages(), out.filePath(QStringLiteral("direct.pdf")));

    std::printf("Large day: %d boxes, company 1, %d report rows (loaded in %lld ms)\n", boxes,
                data.cds_Relatorio->recordCount(), static_cast<long long>(loadMs));
    std::printf("  engine to PDF   : %6lld ms for %d pages (without the %lld ms of code-list queries)\n",
                static_cast<long long>(engineMs), pages, static_cast<long long>(codesMs));
    std::printf("  layout only     : %6lld ms (display lists, without code-list queries)\n",
                static_cast<long long>(layoutMs - sheet.codeQueryMs()));
    std::printf("  direct QPainter : %6lld ms for the same primitives\n", static_cast<long long>(directMs));
    std::printf("  ratio           : %.2f (target <= 2)\n", double(engineMs) / double(std::max<qint64>(directMs, 1)));
    std::printf("  peak memory     : %.1f MiB (target < 300)\n", peak);
    PreEmbarqueModule::unload();
    return 0;
}
