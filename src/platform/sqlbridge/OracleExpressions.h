#pragma once

#include "OracleFunctionForms.h"
#include "OracleFunctions.h"
#include "OracleTranslator.h"
#include "ServerColumn.h"
#include "SqlAst.h"

#include <QStringList>
#include <vector>

class ServerForms;

// Writes the expressions of a statement for a server, with their types as Oracle describes
// them: columns, literals and parameters, operators, CASE, IN, BETWEEN, LIKE, IS NULL, EXISTS,
// subqueries as values, function calls (plain, aggregate and analytic, and the forms Oracle
// writes its own way through OracleFunctionForms) and ORDER BY lists. What is the statement's
// it asks the statement translator for: the text of a subquery or of EXISTS's query, the source
// of a column in the query's scope, and the place of a parameter.
class OracleExpressions
{
public:
    using Emitted = OracleFunctionForms::Emitted;
    using Scope = OracleTranslator::Scope;

    // The statement translator and the forms outlive the expressions.
    OracleExpressions(OracleTranslator& statement, const ServerForms& forms);

    // The tree is as deep as SqlParser lets it be (SqlNesting::Limit), and every function here
    // recurses at most once per level of it.
    Emitted expr(const SqlExpr& e, const Scope& scope);
    // An ORDER BY list: positions and names of the output columns, or expressions of the scope
    // (none without one, as after a set operator).
    QString orderItems(const std::vector<SqlOrderItem>& items, const Scope* scope,
                       const std::vector<ServerColumn>& output);
    // A value the statement yields or sorts by, as the server is to order it (ServerForms).
    QString binaryOrder(const Emitted& e) const;
    // Whether a function the database role grants was named.
    bool usesServerObjects() const { return m_usesServer; }

    // A name as both servers write a quoted identifier.
    static QString quoted(const QString& name);
    static bool isAggregate(const QString& name);

private:
    using Call = OracleFunctionForms::Call;

    Emitted column(const SqlExpr& e, const Scope& scope);
    // Function calls: plain calls of a function of the shared table, aggregates and analytic
    // functions, and the forms Oracle writes its own way (OracleFunctionForms).
    Emitted function(const SqlExpr& e, const Scope& scope);
    Emitted aggregate(const Call& c, const Scope& scope);
    Emitted callOf(OracleFunctions::Id id, const QStringList& args) const;
    Emitted binary(const SqlExpr& e, const Scope& scope);
    Emitted chain(const SqlExpr& e, const Scope& scope);
    Emitted arithmetic(const QString& op, const Emitted& a, const Emitted& b) const;
    Emitted value(const SqlExpr& e);
    Emitted unary(const SqlExpr& e, const Scope& scope);
    Emitted caseOf(const SqlExpr& e, const Scope& scope);
    Emitted inList(const SqlExpr& e, const Scope& scope);
    Emitted subquery(const SqlExpr& e, const Scope& scope);
    Emitted between(const SqlExpr& e, const Scope& scope);
    Emitted isNull(const SqlExpr& e, const Scope& scope);
    Emitted like(const SqlExpr& e, const Scope& scope);
    Emitted exists(const SqlExpr& e, const Scope& scope);
    Emitted concat(const SqlExpr& e, const Scope& scope);

    OracleTranslator& m_statement;
    const ServerForms& m_forms;
    bool m_usesServer = false;
};
