#pragma once

#include "DriverSession.h"

#include <QStringList>
#include <map>
#include <memory>

class BackgroundRun;
class BufferedCursor;
class Connection;

// What one report command reads from the server, read away from the window: the report rows, then
// the traceability codes of each product they hold, one code list after another in the order the
// rows bring the products (the order the pages ask for them). The statements and their values are
// taken when the command starts; the window's thread hands them over and takes the results once
// the run has ended, so no object is shared while the run goes.
class PreEmbarqueReportFetch
{
public:
    PreEmbarqueReportFetch(QString reportSql, BindList reportBinds, QString codesSql, BindList codesBinds);
    ~PreEmbarqueReportFetch();

    // In the run's thread, on the run's connection; stops early once the run is cancelled.
    void run(Connection& connection, BackgroundRun& progress);

    // Once the run has ended: the rows, for the report's row set, and each product's codes.
    std::unique_ptr<BufferedCursor> takeRows();
    std::map<double, QStringList> takeCodes() { return std::move(m_codes); }

private:
    QString m_reportSql;
    BindList m_reportBinds;
    QString m_codesSql;
    BindList m_codesBinds; // its product is set for each code list
    std::unique_ptr<BufferedCursor> m_rows;
    std::map<double, QStringList> m_codes;
};
