#pragma once

#include "ReportBand.h"
#include "ReportGroup.h"
#include "ReportPage.h"
#include "ReportPipeline.h"
#include "SpreadsheetColumn.h"

#include <memory>
#include <vector>

class PageSink;

// A banded report: a page header and footer on every page, groups (outermost first) with
// their headers and footers, and a detail band printed once per row of the pipeline. Running
// it produces pages one at a time into display lists.
class Report
{
public:
    Report();

    void setPage(double widthMm, double heightMm, double marginMm);
    double pageWidth() const { return m_pageWidth; }
    double pageHeight() const { return m_pageHeight; }
    double margin() const { return m_margin; }

    ReportBand& header() { return *m_header; }
    ReportBand& footer() { return *m_footer; }
    ReportBand& detail() { return *m_detail; }
    ReportGroup& addGroup(const QString& name, const QString& breakField, double headerMm, double footerMm);
    ReportGroup& group(int level) { return *m_groups[size_t(level)]; }
    int groupCount() const { return int(m_groups.size()); }
    ReportPipeline& pipeline() { return m_pipeline; }
    const ReportPipeline& pipeline() const { return m_pipeline; }
    // Finds an element in any band.
    ReportElement* element(const QString& name);

    // Runs through every row and hands each page to the sink as soon as it is complete. No rows
    // give one blank page. Returns the number of pages; errors from band events go to the caller.
    int generate(PageSink& sink);
    // The outline of the last run: a node for each outlined group's header where it first
    // printed, and under the innermost one a node for each of its pages.
    const std::vector<OutlineNode>& outline() const { return m_outline; }
    // The name a print job of this report carries.
    const QString& documentName() const { return m_documentName; }
    void setDocumentName(const QString& name) { m_documentName = name; }
    // The name, without extension, a viewer suggests for a saved copy of the report; empty: the
    // document name.
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    // What a viewer says of a run without rows (its one page is blank).
    const QString& noDataText() const { return m_noDataText; }
    void setNoDataText(const QString& text) { m_noDataText = text; }
    // The table a spreadsheet of the report holds, one row per detail row; none: the report
    // has no spreadsheet.
    std::vector<SpreadsheetColumn>& spreadsheetColumns() { return m_spreadsheetColumns; }
    const std::vector<SpreadsheetColumn>& spreadsheetColumns() const { return m_spreadsheetColumns; }

private:
    friend class ReportRun;

    double m_pageWidth = 210;
    double m_pageHeight = 297;
    double m_margin = 6.35;
    std::unique_ptr<ReportBand> m_header;
    std::unique_ptr<ReportBand> m_footer;
    std::unique_ptr<ReportBand> m_detail;
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    ReportPipeline m_pipeline;
    std::vector<OutlineNode> m_outline;
    QString m_documentName = QStringLiteral("Report");
    QString m_fileName;
    QString m_noDataText = QStringLiteral("Nenhum registro para os filtros escolhidos.");
    std::vector<SpreadsheetColumn> m_spreadsheetColumns;
};
