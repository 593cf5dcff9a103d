#pragma once

#include <memory>

class PageSink;
class Report;

// One run of a report, made a page at a time: each step works until one more page has gone to
// the sink. A window produces a long report in steps between its events, so it stays
// responsive and never runs a nested event loop; a batch output simply steps to the end.
class ReportRun
{
public:
    ReportRun(Report& report, PageSink& sink);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // Makes the next page; false once the run is over (all pages made, or the sink stopped it).
    // Errors of band events go to the caller, and the run should then be dropped.
    bool step();
    bool finished() const;
    // Pages made so far.
    int pageCount() const;

private:
    class State;
    std::unique_ptr<State> d;
};
