#pragma once

#include <QDateTime>
#include <QString>

// Oracle's conversions between numbers, dates and text, as the substitute server's session
// sets them up: decimal point ".", group separator ",", date format "DD/MM/YYYY", Brazilian
// Portuguese month names. Dates are stored as "YYYY-MM-DD HH:MM:SS".
class OracleFormat
{
public:
    // Implicit number-to-text conversion: no trailing zeros, no leading zero before the point.
    static QString numberToText(double value);
    // TO_CHAR(number, mask) with the mask elements 9, 0, "." or D, "," or G, a leading S,
    // a trailing MI and the FM prefix. A value too large for the mask gives "#" characters.
    static QString formatNumber(double value, const QString& mask);
    static QString formatDate(const QDateTime& value, const QString& mask);
    // TO_DATE(text, mask); throws DatabaseError with Oracle's code when the text does not fit.
    static QDateTime parseDate(const QString& text, const QString& mask);

    static QString toStorage(const QDateTime& value);
    // Null QDateTime when the text is not a stored date.
    static QDateTime fromStorage(const QString& text);

    static QString defaultDateMask() { return QStringLiteral("DD/MM/YYYY"); }
};
