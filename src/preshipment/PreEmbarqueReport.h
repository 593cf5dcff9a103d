#pragma once

#include "Report.h"

#include <QObject>
#include <vector>

class PageSink;
class PreEmbarqueReportData;

// The pre-shipment control sheet: A4 portrait, one product per page with its totals and
// traceability codes, then one block per report type with code, production date, boxes and
// net weight, and two empty columns for the reviewer. Its band handlers keep the type name
// once per block and load each product's codes once.
class PreEmbarqueReport : public QObject
{
    Q_OBJECT

public:
    explicit PreEmbarqueReport(PreEmbarqueReportData* data, QObject* parent = nullptr);

    Report ppRelatorio;
    ReportElement* ppMemo1;
    ReportElement* ppDBText14;

    // What the report window does before each run: the remembered product back to 0 so that the
    // first product loads its codes, the memo emptied, and the name a saved copy is suggested
    // under made from the rows loaded.
    void prepareRun();
    // The name a clerk recognises in a folder: the report, the company, the destination and the
    // shipping day ("Controle Pré-Embarque - FRIGO UM - CHINA - 05-03-2024"), without the
    // characters a file name may not hold.
    QString suggestedFileName() const;
    // prepareRun, then the pages into the sink; returns the number of pages.
    int run(PageSink& sink);

    // Band handlers.
    void ppGroupHeaderBand1BeforePrint(QObject* Sender);
    void ppGroupHeaderBand2AfterPrint(QObject* Sender);
    void ppDetailBand1AfterPrint(QObject* Sender);

    // How many times the code list was queried in the last run, and how long that took.
    int codeQueries() const { return m_codeQueries; }
    qint64 codeQueryMs() const { return m_codeQueryNs / 1000000; }

private:
    void buildLayout();
    // The products of the group that starts at the current row, in the order they come.
    std::vector<double> productsOfGroup() const;

    PreEmbarqueReportData* m_data;
    int m_codeQueries = 0;
    qint64 m_codeQueryNs = 0;
    std::vector<double> m_memoProducts; // the products whose codes the memo holds
};
