#pragma once

#include <QString>

class Report;

// Writes a report's rows as a spreadsheet a clerk can sort and sum: one worksheet named after
// the report, a bold header row that stays in sight (frozen) with a filter on it, then one row
// per detail row of the report's spreadsheet columns: dates as date cells, numbers as numbers
// in the format the sheet prints them with, columns as wide as their texts. The workbook's
// title and subject are the report's document name, its author the module. The file appears,
// or replaces the one there, only when it was written whole.
class XlsxOutput
{
public:
    // Throws InOutError when the file could not be written whole.
    static void write(const Report& report, const QString& path);
    // A report display format as a spreadsheet number format (",0": "#,##0").
    static QString numberFormat(const QString& displayFormat);
};
