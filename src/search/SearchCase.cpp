/*
 * Converts search text to the chosen letter case and writes the column expression that matches it,
 * so that both sides of the comparison agree.
 */
#include "SearchCase.h"

#include "QuerySections.h"

namespace {

QString shifted(const QString& text, char from, char to, int delta)
{
    QString result = text;
    for (QChar& c : result) {
        // Upper-casing adds 'A' - 'a', which is -32, so 'a' (97) becomes 'A' (65); "ç" lies
        // outside the range and stays.
        if (c.unicode() >= ushort(from) && c.unicode() <= ushort(to))
            c = QChar(ushort(c.unicode() + delta));
    }
    return result;
}

} // namespace

QString SearchCase::asciiUpper(const QString& text)
{
    return shifted(text, 'a', 'z', 'A' - 'a');
}

QString SearchCase::asciiLower(const QString& text)
{
    return shifted(text, 'A', 'Z', 'a' - 'A');
}

QString SearchCase::text(Mode mode, const QString& searchText)
{
    switch (mode) {
    case Maiusculas: return asciiUpper(searchText);
    case Minusculas: return asciiLower(searchText);
    case Identico: break;
    }
    // Identico ends up here, with the text unchanged.
    return searchText;
}

QString SearchCase::column(Mode mode, const QString& columnName)
{
    switch (mode) {
    case Maiusculas: return QStringLiteral("Upper(") + QuerySections::quoted(columnName) + QLatin1Char(')');
    case Minusculas: return QStringLiteral("Lower(") + QuerySections::quoted(columnName) + QLatin1Char(')');
    case Identico: break;
    }
    return QuerySections::quoted(columnName);
}
