/*
 * Builds and edits a search query as a list of lines, so that one clause can change without
 * touching the rest. The functions hold no state: the caller keeps the list that layout returns,
 * has search or setOrderBy rewrite a section, and sends what text joins. Both depend on the marker
 * lines being there.
 */
#include "QuerySections.h"

#include "SearchOperators.h"

const QString QuerySections::WhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString QuerySections::OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

QStringList QuerySections::layout(const QString& sql, const QString& orderField, const QString& opening, const QString& closing)
{
    QStringList lines{opening, sql, closing, WhereMarker, OrderByMarker};
    // Trimmed first, since blanks inside the quotes would belong to the identifier: " NOME " gives
    // ORDER BY "NOME".
    if (!orderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quoted(SearchOperators::trimmed(orderField));
    return lines;
}

QString QuerySections::text(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

int QuerySections::markerLine(const QStringList& lines, const QString& marker)
{
    // From the end, so that marker text inside the caller's query, an earlier entry, does not win.
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].contains(marker))
            return i;
    }
    return 0;
}

void QuerySections::setWhere(QStringList& lines, const QString& whereLine)
{
    const int w = markerLine(lines, WhereMarker);
    const int o = markerLine(lines, OrderByMarker);
    if (o > w)
        lines.erase(lines.begin() + w, lines.begin() + o);
    lines.insert(w, WhereMarker);
    lines.insert(w + 1, whereLine);
}

QString QuerySections::whereLine(SearchCase::Mode mode, const QString& columnName, const QString& operatorEntry,
                                 const QString& searchText)
{
    return QStringLiteral("WHERE ") + SearchCase::column(mode, columnName) + QLatin1Char(' ')
        + SearchOperators::Predicado(operatorEntry, SearchCase::text(mode, searchText));
}

void QuerySections::search(QStringList& lines, SearchCase::Mode mode, const QString& columnName,
                           const QString& operatorEntry, const QString& searchText)
{
    setWhere(lines, whereLine(mode, columnName, operatorEntry, searchText));
}

void QuerySections::setOrderBy(QStringList& lines, const QString& orderList)
{
    lines.erase(lines.begin() + markerLine(lines, OrderByMarker), lines.end());
    lines << OrderByMarker;
    if (!orderList.isEmpty())
        lines << QStringLiteral("ORDER BY ") + orderList;
}

QString QuerySections::quoted(const QString& name)
{
    QString doubled = name;
    // A"B becomes "A""B".
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}
