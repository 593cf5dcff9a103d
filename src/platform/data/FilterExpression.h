#pragma once

#include "RowSet.h"

#include <QString>

// One comparison of a row set's local filter, in the client data set's expression form:
//     FIELD LIKE 'pattern'    FIELD = 'text'    FIELD < 'text'    ...
// A field name (in brackets when it holds blanks or operator signs), an operator (LIKE, =, <,
// <=, >, >=, <>) and a string literal with its quotes doubled. Text fields compare as text,
// letter case included; numeric fields compare with the literal read as a number in the
// process's number format, date fields with it read as a date ("dd/mm/yyyy", optionally with
// "hh:nn" or "hh:nn:ss"). LIKE takes "%" for any run of characters and "_" for one character
// and matches a numeric or date field by its display text. A null value never matches, and
// neither does any row when the literal cannot be read as the field's kind: typing a letter
// into a numeric search is a filter that keeps nothing, not an error.
class FilterExpression
{
public:
    enum class Operator { Like, Equal, Less, LessEqual, Greater, GreaterEqual, NotEqual };

    FilterExpression(const QString& fieldName, Operator op, const QString& literal);

    // Reads the expression text; throws DatabaseError when it is not of the form above.
    static FilterExpression parse(const QString& expression);
    // The name as an expression writes it: in brackets when it holds blanks or operator signs.
    static QString quotedName(const QString& fieldName);

    const QString& fieldName() const { return m_field; }
    Operator op() const { return m_op; }
    const QString& literal() const { return m_literal; }

    // The filter for a row set whose fields are known (it is open); throws DatabaseError when
    // the row set has no such field.
    RowSet::Filter bind(const RowSet& rows) const;

private:
    QString m_field;
    Operator m_op;
    QString m_literal;
};
