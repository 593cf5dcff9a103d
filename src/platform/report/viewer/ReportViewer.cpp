#include "ReportViewer.h"

#include "ApplicationErrors.h"
#include "HourglassCursor.h"
#include "InOutError.h"
#include "Interaction.h"
#include "PdfOutput.h"
#include "PrinterOutput.h"
#include "ReportProgressDialog.h"
#include "Report.h"
#include "ReportPainter.h"
#include "ReportRun.h"
#include "XlsxOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The screen device: hands each finished page to the viewer.
class ScreenDevice : public PageSink
{
public:
    explicit ScreenDevice(std::function<void(const ReportPage&)> show)
        : m_show(std::move(show))
    {
    }
    bool addPage(const ReportPage& page) override
    {
        m_show(page);
        return true;
    }

private:
    std::function<void(const ReportPage&)> m_show;
};

} // namespace

ReportViewer::ReportViewer(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_screen(std::make_unique<ScreenDevice>([this](const ReportPage& page) { addPage(page); }))
    , m_step(new QTimer(this))
{
    // A zero timer runs one step each time the event loop has nothing else to do: input and
    // painting come first, so the window answers while pages are being made.
    m_step->setInterval(0);
    connect(m_step, &QTimer::timeout, this, [this] { ApplicationErrors::guard([this] { produceNext(); }); });
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report* report)
{
    cancel();
    m_report = report;
    resetPages();
    viewport()->update();
}

void ReportViewer::resetPages()
{
    m_pages.clear();
    m_current = 0;
    m_match = TextMatch();
    m_searchPending = false;
    updateScrollBars();
    Q_EMIT pagesReset();
}

void ReportViewer::printToDevices()
{
    if (!m_report || isGenerating())
        return;
    resetPages();
    m_run = std::make_unique<ReportRun>(*m_report, *m_screen);
    Q_EMIT generatingChanged(true);
    produceNext();
}

void ReportViewer::produceNext()
{
    if (!m_run)
        return;
    bool more = false;
    {
        auto failed = qScopeGuard([this] {
            stopProduction();
            Q_EMIT productionFailed();
        });
        m_stepping = true;
        const auto stepped = qScopeGuard([this] { m_stepping = false; });
        more = m_run->step();
        failed.dismiss();
    }
    if (more && !m_cancelled) {
        m_step->start();
        return;
    }
    stopProduction();
    setStatus(pageStatus());
    if (m_searchPending) {
        // Every page is there: the search that waited wraps round to the first page.
        m_searchPending = false;
        showMatch(TextSearch::findNext(m_pages, m_searchText, TextMatch()));
    }
}

void ReportViewer::cancel()
{
    // A band event may close the window in the middle of a step: the run ends after it.
    if (m_stepping)
        m_cancelled = true;
    else
        stopProduction();
}

void ReportViewer::stopProduction()
{
    m_step->stop();
    m_cancelled = false;
    if (!m_run)
        return;
    m_run.reset();
    Q_EMIT generatingChanged(false);
}

void ReportViewer::addPage(const ReportPage& page)
{
    m_pages.push_back(page);
    updateScrollBars();
    if (m_pages.size() == 1)
        setCurrent(0, true);
    // Pages made below the view change nothing on screen: painting the pages in sight again
    // for each of them would cost a long report as much as making it.
    if (pageTop(pageCount() - 1) - verticalScrollBar()->value() < viewport()->height())
        viewport()->update();
    setStatus(QStringLiteral("Calculando página %1").arg(page.number + 1));
    Q_EMIT pageAdded(pageCount() - 1);
    if (m_searchPending) {
        const TextMatch match = TextSearch::findNext(m_pages, m_searchText, m_searchFrom);
        if (match.isValid()) {
            m_searchPending = false;
            showMatch(match);
        } else {
            m_searchFrom = TextMatch{pageCount(), -1, -1, 0};
        }
    }
}

QSizeF ReportViewer::pageSizePx(int index) const
{
    const ReportPage& p = m_pages.at(size_t(index));
    const double s = pixelsPerMm();
    return QSizeF(p.widthMm * s, p.heightMm * s);
}

double ReportViewer::pixelsPerMm() const
{
    const double widthMm = m_pages.empty() ? 210 : m_pages.front().widthMm;
    const double heightMm = m_pages.empty() ? 297 : m_pages.front().heightMm;
    const double availableW = std::max(50, viewport()->width() - 2 * DeadSpace);
    const double availableH = std::max(50, viewport()->height() - 2 * DeadSpace);
    switch (m_zoom) {
    case ZoomSetting::PageWidth: return availableW / widthMm;
    case ZoomSetting::WholePage: return std::min(availableW / widthMm, availableH / heightMm);
    case ZoomSetting::Percentage: break;
    }
    return m_percentage / 100.0 * logicalDpiX() / 25.4;
}

int ReportViewer::pageTop(int index) const
{
    return m_tops.empty() ? DeadSpace : m_tops[size_t(std::clamp(index, 0, int(m_tops.size()) - 1))];
}

void ReportViewer::updateScrollBars()
{
    // Page tops are kept for painting and scrolling, which would otherwise add up every page
    // above the view on each call.
    const int count = pageCount();
    m_tops.assign(size_t(count) + 1, DeadSpace);
    double width = 0;
    for (int i = 0; i < count; ++i) {
        const QSizeF size = pageSizePx(i);
        m_tops[size_t(i) + 1] = m_tops[size_t(i)] + int(std::lround(size.height())) + DeadSpace;
        width = std::max(width, size.width());
    }
    const int total = count == 0 ? 0 : m_tops.back();
    m_scrolling = true;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, int(width) + 2 * DeadSpace - viewport()->width()));
    m_scrolling = false;
}

void ReportViewer::setCurrent(int index, bool scroll)
{
    if (m_pages.empty())
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    const bool changed = index != m_current || scroll;
    m_current = index;
    if (scroll) {
        m_scrolling = true;
        verticalScrollBar()->setValue(pageTop(index));
        m_scrolling = false;
        viewport()->update();
    }
    if (changed) {
        if (!isGenerating())
            setStatus(pageStatus());
        Q_EMIT pageChanged();
    }
}

void ReportViewer::firstPage()
{
    setCurrent(0, true);
}

void ReportViewer::priorPage()
{
    setCurrent(m_current - 1, true);
}

void ReportViewer::nextPage()
{
    setCurrent(m_current + 1, true);
}

void ReportViewer::lastPage()
{
    setCurrent(pageCount() - 1, true);
}

void ReportViewer::gotoPage(int absolute)
{
    setCurrent(absolute - 1, true);
}

void ReportViewer::gotoPosition(int absolute, double topMm)
{
    if (m_pages.empty())
        return;
    const int index = std::clamp(absolute - 1, 0, pageCount() - 1);
    setCurrent(index, true);
    m_scrolling = true;
    verticalScrollBar()->setValue(pageTop(index) + int(std::lround(std::max(0.0, topMm) * pixelsPerMm())));
    m_scrolling = false;
    viewport()->update();
}

void ReportViewer::findNext(const QString& text)
{
    find(text, true);
}

void ReportViewer::findPrevious(const QString& text)
{
    find(text, false);
}

void ReportViewer::endSearch()
{
    m_searchPending = false;
    if (!isGenerating())
        setStatus(pageStatus());
}

void ReportViewer::find(const QString& text, bool forward)
{
    if (text != m_searchText || !m_match.isValid()) {
        m_searchText = text;
        m_searchFrom = forward ? TextMatch{m_current, -1, -1, 0} : TextMatch{m_current + 1, -1, -1, 0};
    } else {
        m_searchFrom = m_match;
    }
    m_searchPending = false;
    TextMatch match = forward ? TextSearch::findNext(m_pages, text, m_searchFrom) : TextSearch::findPrevious(m_pages, text, m_searchFrom);
    if (!match.isValid() && forward && isGenerating()) {
        // The text may be on a page still to come.
        m_searchPending = true;
        m_searchFrom = TextMatch{pageCount(), -1, -1, 0};
        setStatus(QStringLiteral("Procurando \"%1\" ...").arg(text));
        return;
    }
    if (!match.isValid()) {
        match = forward ? TextSearch::findNext(m_pages, text, TextMatch())
                        : TextSearch::findPrevious(m_pages, text, TextMatch{pageCount(), -1, -1, 0});
    }
    showMatch(match);
}

void ReportViewer::showMatch(const TextMatch& match)
{
    m_match = match;
    if (!match.isValid()) {
        viewport()->update();
        setStatus(QStringLiteral("Texto \"%1\" não encontrado").arg(m_searchText));
        return;
    }
    const DisplayItem& item = m_pages[size_t(match.page)].items[size_t(match.item)];
    const QRectF place = TextSearch::matchRect(item, match.start, match.length);
    // A few lines above the match stay in sight.
    gotoPosition(match.page + 1, place.top() - 20);
    const int x = int(std::lround(place.left() * pixelsPerMm()));
    if (x < horizontalScrollBar()->value() || x > horizontalScrollBar()->value() + viewport()->width() - 2 * DeadSpace)
        horizontalScrollBar()->setValue(x - DeadSpace);
    setStatus(pageStatus());
}

void ReportViewer::setStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

QString ReportViewer::pageStatus() const
{
    // No rows make one blank page: the status says why it is blank.
    if (m_report && m_report->pipeline().rowCount() == 0 && pageCount() <= 1)
        return m_report->noDataText();
    return QStringLiteral("Página %1 de %2").arg(absolutePageNo()).arg(pageCount());
}

void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoom = setting;
    updateScrollBars();
    setCurrent(m_current, true);
}

void ReportViewer::setZoomPercentage(int percentage)
{
    m_zoom = ZoomSetting::Percentage;
    m_percentage = percentage;
    updateScrollBars();
    setCurrent(m_current, true);
}

int ReportViewer::verticalBottom() const
{
    if (m_pages.empty())
        return 0;
    return std::max(0, int(std::lround(pageSizePx(m_current).height())) - viewport()->height());
}

int ReportViewer::verticalPosition() const
{
    if (m_pages.empty())
        return 0;
    return std::clamp(verticalScrollBar()->value() - pageTop(m_current), 0, verticalBottom());
}

void ReportViewer::setVerticalPosition(int position)
{
    if (m_pages.empty())
        return;
    m_scrolling = true;
    verticalScrollBar()->setValue(pageTop(m_current) + std::clamp(position, 0, verticalBottom()));
    m_scrolling = false;
    viewport()->update();
}

int ReportViewer::verticalIncrement() const
{
    return verticalScrollBar()->singleStep();
}

int ReportViewer::horizontalPosition() const
{
    return horizontalScrollBar()->value();
}

void ReportViewer::setHorizontalPosition(int position)
{
    horizontalScrollBar()->setValue(position); // the bar limits it to its range
}

int ReportViewer::horizontalIncrement() const
{
    return horizontalScrollBar()->singleStep();
}

void ReportViewer::scrollContentsBy(int, int)
{
    viewport()->update();
    if (m_scrolling || m_pages.empty())
        return;
    // The page shown is the one under the top of the view.
    // A page's own gap above it belongs to it: the page starts DeadSpace before its top.
    const int top = verticalScrollBar()->value() + DeadSpace;
    const auto after = std::upper_bound(m_tops.begin() + 1, m_tops.begin() + pageCount(), top);
    setCurrent(int(after - m_tops.begin()) - 1, false);
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    const double zoom = pixelsPerMm() / (viewport()->logicalDpiX() / 25.4);
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF size = pageSizePx(i);
        const int y = pageTop(i) - top;
        if (y > viewport()->height())
            break;
        if (y + size.height() < 0)
            continue;
        const double x = std::max<double>(DeadSpace, (viewport()->width() - size.width()) / 2.0) - left;
        painter.fillRect(QRectF(x, y, size.width(), size.height()), Qt::white);
        painter.save();
        painter.translate(x, y);
        painter.scale(zoom, zoom);
        ReportPainter::paintPage(m_pages[size_t(i)], painter);
        if (m_match.page == i) {
            painter.setPen(QPen(QColor(230, 120, 0), 1));
            painter.setBrush(QColor(255, 230, 0, 110));
            const ReportPage& page = m_pages[size_t(i)];
            for (const TextPiece& piece : TextSearch::pieces(page, m_match))
                painter.drawRect(ReportPainter::textRect(page.items[size_t(piece.item)], piece.start, piece.length, painter.device()));
        }
        painter.restore();
    }
}

void ReportViewer::print()
{
    if (m_pages.empty())
        return;
    if (isGenerating()) {
        setStatus(QStringLiteral("Aguarde o fim da geração das páginas para imprimir."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report ? m_report->documentName() : QStringLiteral("Report"));
    printer.setFromTo(1, pageCount());
    if (!Interaction::current().printDialog(printer, this))
        return;
    // What an earlier save said is not this job's news.
    setStatus(pageStatus());
    const int first = std::clamp(printer.fromPage(), 1, pageCount());
    const int last = printer.toPage() > 0 ? std::clamp(printer.toPage(), first, pageCount()) : pageCount();
    PrinterOutput output(printer);
    sendPages(QStringLiteral("Imprimindo"), output, first - 1, last - 1);
}

QString ReportViewer::suggestedFileName(const QString& extension) const
{
    QString name = m_report ? m_report->fileName() : QString();
    if (name.isEmpty())
        name = m_report ? m_report->documentName() : QStringLiteral("Report");
    return name + QLatin1Char('.') + extension;
}

QString ReportViewer::suggestedPath(const QString& fileName)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir(folder).filePath(fileName);
}

void ReportViewer::writeFile(const QString& path, const std::function<bool()>& write, const QString& done)
{
    // An earlier success must not stand in the status for this file (the progress of pages still
    // being made may).
    if (!isGenerating())
        setStatus(pageStatus());
    bool complete = false;
    try {
        complete = write();
    } catch (const InOutError&) {
        const QFileInfo target(path);
        const QFileInfo folder(target.absolutePath());
        const QString why = !folder.isDir()        ? QStringLiteral("A pasta não existe.")
                            : !folder.isWritable() ? QStringLiteral("Não há permissão para gravar nessa pasta.")
                                                   : QStringLiteral("Verifique se há espaço no disco e se o arquivo não está aberto em outro programa.");
        setStatus(QStringLiteral("O arquivo não foi salvo."));
        throw InOutError(QStringLiteral("Não foi possível salvar o arquivo %1.\n%2").arg(QDir::toNativeSeparators(path), why));
    }
    if (complete)
        setStatus(done.arg(QDir::toNativeSeparators(path)));
}

void ReportViewer::saveToFile()
{
    if (m_pages.empty())
        return;
    if (isGenerating()) {
        setStatus(QStringLiteral("Aguarde o fim da geração das páginas para salvar."));
        return;
    }
    const QString path = Interaction::current().saveFileName(this, QStringLiteral("Salvar o relatório"), suggestedPath(suggestedFileName(QStringLiteral("pdf"))),
                                                             QStringLiteral("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    writeFile(
        path,
        [&] {
            PdfOutput pdf(path, m_report ? m_report->documentName() : QStringLiteral("Report"));
            const bool complete = sendPages(QStringLiteral("Salvando em PDF"), pdf, 0, pageCount() - 1);
            // A cancelled save writes nothing: the output puts its file in place only when
            // finished, so a file that was there stays as it was.
            if (complete)
                pdf.finish();
            return complete;
        },
        QStringLiteral("Relatório salvo em %1"));
}

bool ReportViewer::hasSpreadsheet() const
{
    return m_report && !m_report->spreadsheetColumns().empty();
}

void ReportViewer::exportSpreadsheet()
{
    if (!hasSpreadsheet())
        return;
    const QString path = Interaction::current().saveFileName(this, QStringLiteral("Exportar planilha"), suggestedPath(suggestedFileName(QStringLiteral("xlsx"))),
                                                             QStringLiteral("Planilhas do Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    writeFile(
        path,
        [&] {
            HourglassCursor wait;
            XlsxOutput::write(*m_report, path);
            return true;
        },
        QStringLiteral("Planilha salva em %1"));
}

bool ReportViewer::sendPages(const QString& caption, PageSink& output, int first, int last)
{
    int next = first;
    ReportProgressDialog progress(
        caption, last - first + 1,
        [&] {
            if (next > last)
                return false;
            output.addPage(m_pages[size_t(next++)]);
            return true;
        },
        this);
    return progress.run();
}
