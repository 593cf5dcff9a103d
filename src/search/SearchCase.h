#pragma once

#include <QString>

// The letter-case modes of a search: the search text is converted, and on the server the
// column is wrapped to match. Only the letters a to z and A to Z change; accented letters and
// everything else stay as typed.
class SearchCase
{
public:
    enum Mode {
        Maiusculas, // text upper-cased, column compared through Upper("N")
        Minusculas, // text lower-cased, column compared through Lower("N")
        Identico,   // both as they are, column "N"
    };

    static QString text(Mode mode, const QString& searchText);
    static QString column(Mode mode, const QString& columnName);

    static QString asciiUpper(const QString& text);
    static QString asciiLower(const QString& text);
};
