#pragma once

#include <QDateTime>
#include <QString>

// The module's own formatting settings, apart from the host's: the short date pattern in the
// platform's notation ("dd/mm/yyyy": "dd" day, "mm" month, "yyyy" year, "/" the date
// separator), used by every conversion of a date to text that takes the default pattern.
class FormatSettings
{
public:
    static QString shortDateFormat();
    static void setShortDateFormat(const QString& pattern);

    // The system's separators, read from the process locale's short date and time formats
    // ("/" and ":" where a format has none).
    static QChar dateSeparator();
    static QChar timeSeparator();
    // The process locale's decimal separator, the one a typed number takes.
    static QChar decimalSeparator();

    // A date as the short date pattern writes it.
    static QString formatDate(const QDate& date);
    // "dd/mm/yyyy hh:nn:ss"-style stamp: the short date, a blank, then the time to the second.
    static QString formatDateTime(const QDateTime& value);
    // A text read back: day, month and year in the order of the short date pattern, separated
    // by the date separator, then optionally a blank and a time "hh:nn" or "hh:nn:ss". Years
    // of one or two digits fall within fifty years of today. Invalid when it does not read.
    static QDateTime parseDateTime(const QString& text);
};
