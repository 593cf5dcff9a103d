#pragma once

#include "RowSet.h"

#include <QString>

// The word search over rows already loaded: the filter a search writes for a result field, an
// operator entry and the case-converted search text. The column itself is compared as stored,
// so with upper-cased search text only values stored in upper case match.
class LocalSearch
{
public:
    // The filter for the field at position field (0-based among the result's fields); null (no
    // filter, every row) when the text is empty. A numeric field searched with a LIKE entry
    // keeps the rows equal to the text read as a number, and none when it is not a number.
    // Throws DatabaseError when there is no field at that position or the expression is not
    // one the filter reads.
    static RowSet::Filter filter(const RowSet& rows, int field, const QString& operatorEntry, const QString& text);
    // The filter expression written for a field that is not numeric-with-LIKE.
    static QString expression(const QString& fieldName, const QString& operatorEntry, const QString& text);
};
