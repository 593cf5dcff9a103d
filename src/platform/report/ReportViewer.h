#pragma once

#include "ReportPage.h"

#include <QAbstractScrollArea>
#include <functional>
#include <vector>

class QPrinter;
class Report;

// Shows the pages of a report one under the other, with scroll bars, paging and zoom. Pages
// appear as the report produces them: the first is on screen while later ones are still being
// made, and the status text tells the progress.
class ReportViewer : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };
    static constexpr int DeadSpace = 30; // pixels around the pages

    explicit ReportViewer(QWidget* parent = nullptr);

    Report* report() const { return m_report; }
    void setReport(Report* report);

    // Produces the report's pages into the viewer; returns when all are made or the production
    // was cancelled. Errors of the report go to the caller.
    void printToDevices();
    // Stops a production in progress after the page being made.
    void cancel() { m_cancel = true; }
    bool isGenerating() const { return m_generating; }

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

    // Prints the report through its printer device, after the print dialog.
    void print();
    // The print dialog; replaced by tests. Returns false when the user cancels.
    using PrintDialog = std::function<bool(QPrinter& printer)>;
    static void setPrintDialog(PrintDialog dialog);

Q_SIGNALS:
    void pageChanged();
    void statusChanged();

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

    Report* m_report = nullptr;
    std::vector<ReportPage> m_pages;
    std::vector<int> m_tops; // pixel top of each page, then the end of the last
    int m_current = 0;
    QString m_status;
    ZoomSetting m_zoom = ZoomSetting::PageWidth;
    int m_percentage = 100;
    bool m_generating = false;
    bool m_cancel = false;
    bool m_scrolling = false;
};
