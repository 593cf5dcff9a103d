#pragma once

#include "PageSink.h"
#include "ReportPage.h"

#include <QAbstractScrollArea>
#include <memory>
#include <vector>

class QTimer;
class Report;
class ReportRun;

// Shows the pages of a report one under the other, with scroll bars, paging and zoom. Pages
// appear as the report produces them: the first is on screen at once, later ones are made one
// per turn of the event loop (never in a nested loop), and the status text tells the progress.
class ReportViewer : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };
    static constexpr int DeadSpace = 30; // pixels around the pages

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    Report* report() const { return m_report; }
    void setReport(Report* report);

    // Starts producing the report's pages into the viewer: the first page is made before this
    // returns (its errors go to the caller), the rest in queued steps. An error in a later step
    // ends the production and shows the error box.
    void printToDevices();
    // Stops a production in progress; the pages made so far stay.
    void cancel();
    bool isGenerating() const { return m_run != nullptr; }

    int pageCount() const { return int(m_pages.size()); }
    const ReportPage& page(int index) const { return m_pages.at(size_t(index)); }
    // The page shown, from 1; 0 while there is none.
    int absolutePageNo() const { return m_pages.empty() ? 0 : m_current + 1; }
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Pages outside 1 .. pageCount are taken as the nearest page.
    void gotoPage(int absolutePageNo);

    QString status() const { return m_status; }

    ZoomSetting zoomSetting() const { return m_zoom; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_percentage; }
    void setZoomPercentage(int percentage);
    // Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;

    // The scroll box of the page shown: positions in pixels from the page's top (vertical) or the
    // pages' left (horizontal); bottom is the page's height minus the visible height.
    int verticalPosition() const;
    void setVerticalPosition(int position);
    int verticalBottom() const;
    int verticalIncrement() const;
    int horizontalPosition() const;
    void setHorizontalPosition(int position);
    int horizontalIncrement() const;

    // Prints the report through its printer device, after the print dialog. Refused while the
    // pages are still being made: the dialog could not offer them all yet.
    void print();

Q_SIGNALS:
    void pageChanged();
    void statusChanged();
    // The production started or ended (finished, cancelled or failed).
    void generatingChanged(bool generating);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageSizePx(int index) const;
    int pageTop(int index) const;
    void updateScrollBars();
    void setCurrent(int index, bool scroll);
    void setStatus(const QString& status);
    void addPage(const ReportPage& page);
    void produceNext();
    void stopProduction();

    Report* m_report = nullptr;
    std::vector<ReportPage> m_pages;
    std::vector<int> m_tops; // pixel top of each page, then the end of the last
    int m_current = 0;
    QString m_status;
    ZoomSetting m_zoom = ZoomSetting::PageWidth;
    int m_percentage = 100;
    std::unique_ptr<PageSink> m_screen;
    std::unique_ptr<ReportRun> m_run;
    QTimer* m_step;
    bool m_stepping = false;
    bool m_cancelled = false;
    bool m_scrolling = false;
};
