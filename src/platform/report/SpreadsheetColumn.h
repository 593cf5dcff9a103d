#pragma once

#include <QString>

// A column of a report's spreadsheet: a field of the report's rows under its caption, numbers
// in the display format the sheet prints them with.
struct SpreadsheetColumn
{
    QString field;
    QString caption;
    QString format; // a display format such as ",0" or "#,##0.000"; empty for none
};
