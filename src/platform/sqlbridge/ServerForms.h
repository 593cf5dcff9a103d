#pragma once

#include "OracleFunctions.h"
#include "ServerColumn.h"

#include <QStringList>

// What differs between the servers a translated statement is written for: how each writes the
// functions of the shared table and the few constructs Oracle spells its own way. The translator
// holds the statement's structure and types; everything here takes arguments already written in
// the server's text.
class ServerForms
{
public:
    virtual ~ServerForms() = default;

    // A function of the shared table applied to its arguments.
    virtual QString call(OracleFunctions::Id id, const QStringList& args) const = 0;
    // A procedure call of a PL/SQL block as one statement of the server; throws DatabaseError
    // where the server's session runs procedures itself.
    virtual QString procedureCall(const QStringList& oracleParts, const QStringList& args) const = 0;
    // A text literal; Oracle has no empty text, '' is null.
    virtual QString textLiteral(const QString& text) const = 0;
    // DATE 'YYYY-MM-DD' at midnight.
    virtual QString dateLiteral(const QString& day) const = 0;
    // An argument of a text function where Oracle makes text of a number or a date itself.
    virtual QString textArgument(const QString& sql, ServerColumn::Kind kind) const = 0;
    // An operand of "||".
    virtual QString concatOperand(const QString& sql, ServerColumn::Kind kind) const = 0;
    // value [NOT] LIKE pattern [ESCAPE escape]; an empty escape: none was written.
    virtual QString like(const QString& value, ServerColumn::Kind kind, const QString& pattern, const QString& escape,
                         bool negated) const = 0;
    // NVL(a, b).
    virtual QString nvl(const QStringList& args) const = 0;
    // True when both are equal or both are null, as DECODE matches.
    virtual QString sameOrBothNull(const QString& a, const QString& b) const = 0;
    // ROUND of a number to a number of places.
    virtual QString round(const QString& number, const QString& places) const = 0;
    // The larger of two numbers, neither null.
    virtual QString greater(const QString& a, const QString& b) const = 0;
    // ROWID of the one table of a query, by its alias as the statement writes it.
    virtual QString rowid(const QString& quotedAlias) const = 0;
    // What joins the inner sources of a query whose optional sources are joined after them.
    virtual QString innerJoin() const = 0;
    // Whether a query with HAVING, no GROUP BY and no aggregate among its values is one group,
    // as in Oracle; where the server refuses such a query, the translator refuses it first.
    virtual bool havingMakesOneGroup() const = 0;
    // A value the statement yields or sorts by, written to order as Oracle's binary sort does.
    virtual QString binaryOrder(const QString& sql, ServerColumn::Kind kind) const = 0;
};
