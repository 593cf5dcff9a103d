#pragma once

#include "ReportBand.h"

// A group of consecutive rows with the same value in its break field.
struct ReportGroup
{
    QString name;
    QString breakField;
    bool newPage = false;        // each group starts on a page of its own
    bool keepTogether = false;   // a group that fits on a page is not split
    bool reprintHeader = false;  // the header prints again on every further page of the group
    bool outline = false;        // the group adds an outline node
    std::unique_ptr<ReportBand> header;
    std::unique_ptr<ReportBand> footer;
};
