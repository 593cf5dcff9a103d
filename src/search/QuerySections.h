#pragma once

#include "SearchCase.h"

#include <QString>
#include <QStringList>

// A search query held as lines, with marked sections that searches and sorting rewrite:
//     SELECT * FROM (
//     <the caller's query, one entry, its line breaks kept>
//     )
//     /* Clausula WHERE */
//     WHERE <column> <predicate>        (when a word search ran)
//     /* Clausula ORDER BY */
//     ORDER BY <order list>             (when an order is set)
// A new word search replaces only the WHERE section, a new order only the ORDER BY section.
class QuerySections
{
public:
    static const QString WhereMarker;   // "/* Clausula WHERE */"
    static const QString OrderByMarker; // "/* Clausula ORDER BY */"

    // The lines above without a WHERE line; with "ORDER BY "F"" (F without surrounding blanks)
    // when an order field is given. Some dialogs wrap the query in their own opening and closing.
    static QStringList layout(const QString& sql, const QString& orderField = QString(),
                              const QString& opening = QStringLiteral("SELECT * FROM ("),
                              const QString& closing = QStringLiteral(")"));
    // The statement text the server receives: the lines joined by line breaks.
    static QString text(const QStringList& lines);
    // A column name as a quoted identifier: between double quotes, each double quote inside it
    // doubled, so that any name a result carries reaches the server as that one identifier.
    // Every statement the searches write names its columns through here.
    static QString quoted(const QString& name);

    // The last line that contains the marker; the first line (0) when none does.
    static int markerLine(const QStringList& lines, const QString& marker);

    // Replaces the WHERE section (the lines from its marker up to the ORDER BY marker) by the
    // marker and the given line.
    static void setWhere(QStringList& lines, const QString& whereLine);
    // "WHERE " + the column expression of the case mode + " " + the predicate of the entry for
    // the case-converted search text.
    static QString whereLine(SearchCase::Mode mode, const QString& columnName, const QString& operatorEntry,
                             const QString& searchText);
    // The word search on the server as line editing: setWhere with whereLine.
    static void search(QStringList& lines, SearchCase::Mode mode, const QString& columnName,
                       const QString& operatorEntry, const QString& searchText);

    // Replaces the ORDER BY section (its marker and every line after it) by the marker and,
    // when the order list is not empty, "ORDER BY " + the list.
    static void setOrderBy(QStringList& lines, const QString& orderList);
};
