#pragma once

#include "ServerForms.h"

// How a statement translated for PostgreSQL writes Oracle's forms: PostgreSQL's own functions
// where they behave as Oracle's, orafce's where only they do, and the ERP's server functions under
// the names the server contract gives them. Arguments are PostgreSQL text already.
class PostgresForms : public ServerForms
{
public:
    static const PostgresForms& instance();

    // A server function or procedure of the ERP by its Oracle name ("OWNER.PACKAGE.NAME"): the
    // owner is the schema, the rest (a package's member keeps its package) the function's name.
    static QString serverName(const QStringList& oracleParts);
    // A number as Oracle writes it into text: no trailing zeros, no zero before the point.
    static QString numberText(const QString& number);
    // A date as the session's date format writes it into text.
    static QString dateText(const QString& date);
    static QString quoted(const QString& identifier);

    QString call(OracleFunctions::Id id, const QStringList& args) const override;
    // Procedures are functions returning void there.
    QString procedureCall(const QStringList& oracleParts, const QStringList& args) const override;
    QString textLiteral(const QString& text) const override;
    QString dateLiteral(const QString& day) const override;
    QString textArgument(const QString& sql, ServerColumn::Kind kind) const override;
    QString concatOperand(const QString& sql, ServerColumn::Kind kind) const override;
    // Without an ESCAPE clause no character escapes (PostgreSQL's default is the backslash), and
    // numbers and dates are compared as the text Oracle makes of them.
    QString like(const QString& value, ServerColumn::Kind kind, const QString& pattern, const QString& escape,
                 bool negated) const override;
    QString nvl(const QStringList& args) const override;
    QString sameOrBothNull(const QString& a, const QString& b) const override;
    QString round(const QString& number, const QString& places) const override;
    QString greater(const QString& a, const QString& b) const override;
    QString rowid(const QString& quotedAlias) const override;
    // A join's ON clause there reads only the sources joined before it, not the other items of a
    // comma list: the inner sources are joined explicitly.
    QString innerJoin() const override;
    // Text byte by byte, as Oracle's binary sort and SQLite do, whatever collation the database
    // was created with.
    bool havingMakesOneGroup() const override;
    QString binaryOrder(const QString& sql, ServerColumn::Kind kind) const override;
};
