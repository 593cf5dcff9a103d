#pragma once

#include "OracleCatalog.h"
#include "OracleFunctionForms.h"
#include "ServerColumn.h"
#include "OracleFunctions.h"
#include "SqlAst.h"

#include <QStringList>

#include <memory>
#include <vector>

class OracleExpressions;
class ServerForms;

// Turns an Oracle query into a server's text with the same result, and describes the result
// columns as Oracle would (names, types, precision, scale, length). Oracle behaviour kept:
// outer joins written with "(+)", DECODE's null matching, '' as null, concatenation that skips
// nulls, NULLS LAST for ascending order, ROWNUM limits, case-sensitive LIKE (through the
// session's like() function), dates with their time of day. Anything else fails with an error
// that names it. The translator writes the statements and their FROM clauses, OracleExpressions
// the expressions in them. What differs between servers is the forms' (SqliteForms,
// PostgresForms): for PostgreSQL the server contract is installed (schemas, tables and columns
// named in upper case, as Oracle's dictionary holds them, so every identifier is written quoted
// as the statement names it).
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
    ~OracleTranslator();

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

    QString query(const SqlQuery& q, const Scope* parent, std::vector<ServerColumn>& columns);
    QString select(const SqlSelect& s, const Scope* parent, std::vector<ServerColumn>& columns,
                   const std::vector<SqlOrderItem>* orderBy, bool wrapLimit);
    Source source(const SqlFromItem& item);
    QString fromClause(const SqlSelect& s, Scope& scope, QStringList& rest, QString& limit);
    bool rownumLimit(const SqlExpr& condition, const Scope& scope, QString& limit);
    void outerMarkedSources(const SqlExpr& e, const Scope& scope, std::vector<int>& found) const;
    void referencedSources(const SqlExpr& e, const Scope& scope, std::vector<int>& found) const;

    const Source* resolveSource(const SqlExpr& column, const Scope& scope, int* columnIndex) const;
    int sourceIndex(const SqlExpr& column, const Scope& scope) const;
    QString derivedName(const SqlExpr& e) const;
    // Called back by the expressions for what is the statement's: a subquery's text (query), a
    // column's source in the query's scope (resolveSource) and a parameter's place (bind).
    friend class OracleExpressions;
    QString bind(const QString& name);

    const OracleCatalog& m_catalog;
    QString m_source;
    const ServerForms& m_forms;
    QStringList m_binds;
    bool m_usesServer = false;
    int m_aliasCounter = 0;
    std::vector<std::pair<QString, std::vector<ServerColumn>>> m_ctes;
    std::unique_ptr<OracleExpressions> m_expressions; // the expressions of every query of the statement
};
