#pragma once

#include "OracleCatalog.h"
#include "OracleFunctionForms.h"
#include "ServerColumn.h"
#include "OracleFunctions.h"
#include "SqlAst.h"

#include <QStringList>

class ServerForms;
#include <vector>

// Turns an Oracle query into a server's text with the same result, and describes the result
// columns as Oracle would (names, types, precision, scale, length). Oracle behaviour kept:
// outer joins written with "(+)", DECODE's null matching, '' as null, concatenation that skips
// nulls, NULLS LAST for ascending order, ROWNUM limits, case-sensitive LIKE (through the
// session's like() function), dates with their time of day. Anything else fails with an error
// that names it. What differs between servers is the forms' (SqliteForms, PostgresForms): for
// PostgreSQL the server contract is installed (schemas, tables and columns named in upper case,
// as Oracle's dictionary holds them, so every identifier is written quoted as the statement
// names it).
class OracleTranslator
{
public:
    struct Translation
    {
        QString sql;
        QStringList bindNames; // parameter i + 1 of the text is bindNames[i]
        std::vector<ServerColumn> columns;
        bool usesServerObjects = false; // tables or functions the database role grants
    };

    // The forms outlive the translator (SqliteForms::instance(), PostgresForms::instance()).
    OracleTranslator(const OracleCatalog& catalog, const QString& sourceText, const ServerForms& forms);

    Translation translateQuery(const SqlQuery& query);
    // "SELECT e1, e2, ..." without a FROM clause: evaluates the arguments of a procedure call.
    Translation translateValues(const std::vector<SqlExprPtr>& values);
    // A procedure call of a PL/SQL block as one statement of the server.
    Translation translateCall(const SqlCall& call);

    // ORA-03001 naming a construct the bridge does not handle.
    [[noreturn]] static void unsupported(const QString& construct);
    [[noreturn]] static void invalidIdentifier(const QString& name);

private:
    struct Source
    {
        QString alias;      // the name statements qualify columns with
        QStringList table;  // schema and table, for schema.table.column references
        QString emitAlias;  // the alias used in the server's text
        std::vector<ServerColumn> columns;
        bool outer = false; // on the optional side of an outer join
        QString fromSql;    // the source as the server's FROM clause names it
    };
    struct Scope
    {
        std::vector<Source> sources;
        const Scope* parent = nullptr;
    };
    using Emitted = OracleFunctionForms::Emitted;
    using Call = OracleFunctionForms::Call;

    QString query(const SqlQuery& q, const Scope* parent, std::vector<ServerColumn>& columns);
    QString select(const SqlSelect& s, const Scope* parent, std::vector<ServerColumn>& columns,
                   const std::vector<SqlOrderItem>* orderBy, bool wrapLimit);
    Source source(const SqlFromItem& item);
    QString fromClause(const SqlSelect& s, Scope& scope, QStringList& rest, QString& limit);
    bool rownumLimit(const SqlExpr& condition, const Scope& scope, QString& limit);
    void outerMarkedSources(const SqlExpr& e, const Scope& scope, std::vector<int>& found) const;
    void referencedSources(const SqlExpr& e, const Scope& scope, std::vector<int>& found) const;

    // Expressions. The tree is as deep as SqlParser lets it be (SqlNesting::Limit), and every
    // function here recurses at most once per level of it.
    Emitted expr(const SqlExpr& e, const Scope& scope);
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
    QString orderItems(const std::vector<SqlOrderItem>& items, const Scope* scope,
                       const std::vector<ServerColumn>& output);
    // A value the statement yields or sorts by, as the server is to order it (ServerForms).
    QString binaryOrder(const Emitted& e) const;
    const Source* resolveSource(const SqlExpr& column, const Scope& scope, int* columnIndex) const;
    int sourceIndex(const SqlExpr& column, const Scope& scope) const;
    QString derivedName(const SqlExpr& e) const;
    QString bind(const QString& name);

    const OracleCatalog& m_catalog;
    QString m_source;
    const ServerForms& m_forms;
    QStringList m_binds;
    bool m_usesServer = false;
    int m_aliasCounter = 0;
    std::vector<std::pair<QString, std::vector<ServerColumn>>> m_ctes;
};
