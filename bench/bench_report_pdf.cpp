// The pre-shipment control sheet of a large shipping day into a PDF: through the report engine,
// next to drawing the same texts, rectangles and lines straight onto a QPdfWriter. The two are
// run in turns in one process (engine, direct, direct, engine, ...) after one untimed run of
// each, so that neither pays alone for loading fonts nor gains from a quieter moment of a shared
// machine; the figures are medians over the rounds. Run by hand:
//   bench_report_pdf [boxes] [rounds]   (defaults: 200000, 7)

#include "BenchSupport.h"
#include "PdfBookmarkWriter.h"
#include "PdfOutput.h"
#include "PreEmbarqueModule.h"
#include "PreEmbarqueReport.h"
#include "PreEmbarqueReportData.h"
#include "RecordingOutput.h"
#include "ReportPainter.h"
#include "RowSet.h"
#include "RuntimeDirectory.h"
#include "TGlobal_Library.h"
#include "UtcDateTime.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// The processor time of this thread: on a shared machine the wall clock also counts the time
// other programs had the processor. The figures below are processor time; the engine's file is
// also written to disk (synced), which the wall clock would count and the processor does not.
qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class Stopwatch
{
public:
    Stopwatch()
        : m_start(cpuNs())
    {
    }
    qint64 nsecsElapsed() const { return cpuNs() - m_start; }

private:
    qint64 m_start;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The pages' primitives drawn with plain QPainter calls: no bands, no display lists. What a
// careful hand-written program would draw for the same page: every text in black (a filled box
// without an outline leaves no pen, and a text drawn with none is not drawn at all), the pen
// widths and caps of the sheet, the font changed only where it changes.
qint64 drawDirectly(const std::vector<ReportPage>& pages, const QString& path)
{
    const Stopwatch timer;
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const double s = 1200 / 25.4;
    const QPen black(Qt::black);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        const DisplayItem* fontOf = nullptr;
        bool textPen = false;
        for (const DisplayItem& item : pages[p].items) {
            const QRectF r(item.rect.left() * s, item.rect.top() * s, item.rect.width() * s, item.rect.height() * s);
            const double penWidth = item.penPoints / 72 * 1200;
            if (item.kind == DisplayItem::Kind::Text) {
                if (!fontOf || item.fontFamily != fontOf->fontFamily || item.fontPoints != fontOf->fontPoints || item.bold != fontOf->bold) {
                    QFont font(item.fontFamily);
                    font.setPointSizeF(item.fontPoints);
                    font.setBold(item.bold);
                    painter.setFont(font);
                }
                fontOf = &item;
                if (!textPen)
                    painter.setPen(black);
                textPen = true;
                painter.drawText(r, item.alignment | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, item.text);
            } else if (item.kind == DisplayItem::Kind::Rectangle) {
                painter.setPen(item.outline.isValid() ? QPen(item.outline, penWidth) : QPen(Qt::NoPen));
                painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush());
                painter.drawRect(r);
                textPen = false;
            } else {
                painter.setPen(QPen(item.outline, penWidth, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(r.topLeft(), r.bottomRight());
                textPen = false;
            }
        }
    }
    painter.end();
    return timer.nsecsElapsed();
}

// The engine's paint function alone over pages already made, into a PDF in memory.
qint64 paintOnly(const std::vector<ReportPage>& pages)
{
    const Stopwatch timer;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        ReportPainter::paintPage(pages[p], painter);
    }
    painter.end();
    return timer.nsecsElapsed();
}

struct Round
{
    double engine = 0;    // rows to a PDF file, code-list queries left out
    double direct = 0;    // the same primitives with plain QPainter calls
    double layout = 0;    // display lists only, code-list queries left out
    double paint = 0;     // the engine's paint function over made pages, into memory
    double bookmarks = 0; // the outline added to a finished document
};

} // namespace

int main(int argc, char** argv)
{
    // A run as root or in CI has no runtime folder: one of its own, so Qt does not warn.
    const RuntimeDirectory runtimeDirectory;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int boxes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 7;
    BenchSupport::connectToLargeDay(boxes);
    PreEmbarqueReportData data(Global_Library->DBXConnection);
    data.bindReport(1.0, UtcDateTime::of(QDate(2024, 3, 5), QTime(0, 0)), 0.0, 0.0);
    QElapsedTimer timer;
    timer.start();
    data.loadReport();
    const qint64 loadMs = timer.elapsed();
    PreEmbarqueReport sheet(&data);
    QTemporaryDir out;
    // The product header's handler queries the server for the product's code list: its time is
    // the server's, not the engine's, and is left out of the engine's figures.
    qint64 handlerNs = 0;
    ReportBand::Event queryCodes = sheet.ppRelatorio.group(0).header->beforePrint;
    sheet.ppRelatorio.group(0).header->beforePrint = [&] {
        const Stopwatch t;
        queryCodes();
        handlerNs += t.nsecsElapsed();
    };

    // Engine: rows already loaded, then every page into the PDF (the code lists left out).
    int pages = 0;
    auto engine = [&] {
        handlerNs = 0;
        const Stopwatch t;
        PdfOutput pdf(out.filePath(QStringLiteral("engine.pdf")));
        pages = sheet.run(pdf);
        pdf.finish();
        return ms(t.nsecsElapsed() - handlerNs);
    };
    RecordingOutput recorded;
    auto layout = [&] {
        recorded = RecordingOutput();
        handlerNs = 0;
        const Stopwatch t;
        sheet.run(recorded);
        return ms(t.nsecsElapsed() - handlerNs);
    };
    auto direct = [&] { return ms(drawDirectly(recorded.pages(), out.filePath(QStringLiteral("direct.pdf")))); };

    // Untimed: fonts, the PDF writer and the statements are loaded once for every round.
    engine();
    layout();
    direct();
    std::vector<Round> results;
    for (int r = 0; r < rounds; ++r) {
        Round round;
        if (r % 2 == 0) {
            round.engine = engine();
            round.direct = direct();
        } else {
            round.direct = direct();
            round.engine = engine();
        }
        round.layout = layout();
        round.paint = ms(paintOnly(recorded.pages()));
        QFile written(out.filePath(QStringLiteral("direct.pdf")));
        written.open(QIODevice::ReadOnly);
        const QByteArray document = written.readAll();
        const Stopwatch t;
        PdfBookmarkWriter::withBookmarks(document, written.fileName(), sheet.ppRelatorio.outline());
        round.bookmarks = ms(t.nsecsElapsed());
        results.push_back(round);
    }
    const double peak = BenchSupport::peakResidentMiB();

    auto column = [&](double Round::*field) {
        std::vector<double> values;
        for (const Round& r : results)
            values.push_back(r.*field);
        return values;
    };
    std::vector<double> ratios;
    for (const Round& r : results)
        ratios.push_back(r.engine / std::max(r.direct, 1e-3));
    std::printf("Large day: %d boxes, company 1, %d report rows (loaded in %lld ms), %d pages; %d rounds, medians of processor time:\n", boxes,
                data.cds_Relatorio->recordCount(), static_cast<long long>(loadMs), pages, rounds);
    std::printf("  engine to PDF   : %7.1f ms (without the %d code-list queries)\n", median(column(&Round::engine)), sheet.codeQueries());
    std::printf("    layout only   : %7.1f ms (display lists)\n", median(column(&Round::layout)));
    std::printf("    paint only    : %7.1f ms (the paint function over made pages, into memory)\n", median(column(&Round::paint)));
    std::printf("    bookmarks     : %7.1f ms (the outline added to a finished document)\n", median(column(&Round::bookmarks)));
    std::printf("  direct QPainter : %7.1f ms for the same primitives\n", median(column(&Round::direct)));
    std::printf("  ratio           : %.2f median of the rounds' ratios (target <= 1.2); each round:", median(ratios));
    for (const double r : ratios)
        std::printf(" %.2f", r);
    std::printf("\n  peak memory     : %.1f MiB (target < 300)\n", peak);
    PreEmbarqueModule::unload();
    return 0;
}
