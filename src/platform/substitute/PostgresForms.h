#pragma once

#include "SubstituteFunctions.h"

#include <QStringList>

// How a statement translated for PostgreSQL writes the functions of the shared table: PostgreSQL's
// own functions where they behave as Oracle's, orafce's where only they do, and the ERP's server
// functions under the names the server contract gives them. Arguments are PostgreSQL text already.
class PostgresForms
{
public:
    static QString call(SubstituteFunctions::Id id, const QStringList& args);
    // A server function or procedure of the ERP by its Oracle name ("OWNER.PACKAGE.NAME"): the
    // owner is the schema, the rest (a package's member keeps its package) the function's name.
    static QString serverName(const QStringList& oracleParts);
    // A number as Oracle writes it into text: no trailing zeros, no zero before the point.
    static QString numberText(const QString& number);
    // A date as the session's date format writes it into text.
    static QString dateText(const QString& date);
    static QString quoted(const QString& identifier);
};
