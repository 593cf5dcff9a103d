#pragma once

#include "ReportPage.h"

// Receives the pages of a report as they are produced, one at a time.
class PageSink
{
public:
    virtual ~PageSink() = default;
    // False stops the run after this page.
    virtual bool addPage(const ReportPage& page) = 0;
};
