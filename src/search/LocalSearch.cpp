#include "LocalSearch.h"

#include "DatabaseError.h"
#include "FilterExpression.h"
#include "SearchOperators.h"

QString LocalSearch::expression(const QString& fieldName, const QString& operatorEntry, const QString& text)
{
    return FilterExpression::quotedName(fieldName) + QLatin1Char(' ') + SearchOperators::Predicado(operatorEntry, text);
}

RowSet::Filter LocalSearch::filter(const RowSet& rows, int field, const QString& operatorEntry, const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    if (field < 0 || field >= rows.fieldCount())
        throw DatabaseError(QString(), QStringLiteral("List index out of bounds (%1)").arg(field));
    const Field& f = rows.field(field);
    if (isNumericType(f.dataType()) && SearchOperators::isLike(operatorEntry))
        return FilterExpression(f.fieldName(), FilterExpression::Operator::Equal, text).bind(rows);
    return FilterExpression::parse(expression(f.fieldName(), operatorEntry, text)).bind(rows);
}
