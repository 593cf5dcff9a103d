#pragma once

#include "PageSink.h"
#include "ReportPage.h"
#include "TextSearch.h"

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class Report;
class ReportRun;

// Shows the pages of a report one under the other, with scroll bars, paging and zoom. Pages
// appear as the report produces them: the first is on screen at once, later ones are made one
// per turn of the event loop (never in a nested loop), and the status text tells the progress.
// Each page that comes is announced (pageAdded), so outline and thumbnail panels fill in as it
// goes; text search, printing and saving work on the pages held.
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
    const std::vector<ReportPage>& pages() const { return m_pages; }
    // The page shown, from 1; 0 while there is none.
    int absolutePageNo() const { return m_pages.empty() ? 0 : m_current + 1; }
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Pages outside 1 .. pageCount are taken as the nearest page.
    void gotoPage(int absolutePageNo);
    // Shows a page with the given place (millimetres from the page's top) at the top of the view.
    void gotoPosition(int absolutePageNo, double topMm);

    // Text search in the pages made so far, ignoring letter case: the next or previous match
    // from the one shown (a new text starts on the page shown), highlighted on its page. Past
    // the last page the search goes on into the pages still being made, and wraps round once
    // they are all there; a text found nowhere is said in the status.
    void findNext(const QString& text);
    void findPrevious(const QString& text);
    const TextMatch& currentMatch() const { return m_match; }
    bool isSearching() const { return m_searchPending; }
    // The find bar closed: a search waiting for pages stops, and what the search said leaves the
    // status for the page shown.
    void endSearch();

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

    // Prints the pages through the printer device, after the print dialog, under a progress
    // window with cancel; the print job carries the report's document name. Refused while the
    // pages are still being made: the dialog could not offer them all yet.
    void print();
    // Writes the pages into a PDF file the user names (the suggestion: the report's file name
    // in the documents folder), with the outline as bookmarks, under a progress window with cancel. A
    // cancelled file is removed. Refused while the pages are still being made.
    void saveToFile();
    // Writes the report's rows into a spreadsheet the user names (the suggestion: the report's
    // file name beside the PDF's). It reads the rows, not the pages: it works while pages are being made.
    void exportSpreadsheet();
    bool hasSpreadsheet() const;
    // Where the file dialog suggests a file: the documents folder, or the home folder where
    // there is none (a dialog given a folder that does not exist opens in the working folder).
    static QString suggestedPath(const QString& fileName);
    // The file name suggested for a saved copy: the report's file name, or its document name.
    QString suggestedFileName(const QString& extension) const;

Q_SIGNALS:
    void pageChanged();
    void statusChanged();
    // The production started or ended (finished, cancelled or failed).
    void generatingChanged(bool generating);
    // A page failed to be made (the report's error follows, to whoever started the step): the
    // pages shown are not the whole report.
    void productionFailed();
    // The pages were dropped (a new production starts), or one more page is there.
    void pagesReset();
    void pageAdded(int index);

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
    // The page shown, or that the report found no rows.
    QString pageStatus() const;
    // Runs a file command: a failure leaves no claim of success in the status and tells the
    // user, in Portuguese, what to look at.
    void writeFile(const QString& path, const std::function<bool()>& write, const QString& done);
    void addPage(const ReportPage& page);
    void produceNext();
    void stopProduction();
    void find(const QString& text, bool forward);
    void showMatch(const TextMatch& match);
    void resetPages();
    // Sends pages first..last (indexes) to an output under a progress window.
    bool sendPages(const QString& caption, PageSink& output, int first, int last);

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
    QString m_searchText;
    TextMatch m_match;       // the match shown
    TextMatch m_searchFrom;  // where a search waiting for more pages goes on from
    bool m_searchPending = false;
};
