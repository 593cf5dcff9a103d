#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The syntax tree of the Oracle statements the substitute server understands. Unquoted names
// are held in upper case, as Oracle folds them; quoted names keep their spelling.

struct SqlQuery;
struct SqlExpr;
using SqlExprPtr = std::unique_ptr<SqlExpr>;

struct SqlOrderItem
{
    SqlExprPtr expr;
    bool descending = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

struct SqlExpr
{
    enum class Kind {
        Null,
        Number,
        String,
        DateLiteral,
        Bind,
        Column,   // parts: [schema.][table.]column, or a pseudo-column / niladic function
        Star,     // parts: qualifier, if any
        Function, // parts: the name; args
        Unary,    // op: "-", "+" or "NOT"; args[0]
        Binary,   // op; args[0], args[1]: arithmetic, "||", comparison, "AND", "OR"
        Case,     // args: [operand,] when, then, ..., [else]; hasOperand, hasElse
        InList,   // args[0] IN (args[1..]); negated
        InQuery,  // args[0] IN (query); negated
        Between,  // args[0] BETWEEN args[1] AND args[2]; negated
        IsNull,   // args[0] IS [NOT] NULL; negated
        Like,     // args[0] LIKE args[1] [ESCAPE args[2]]; negated
        Exists,   // EXISTS (query)
        Subquery, // (query) as a value
    };

    Kind kind = Kind::Null;
    QString text;      // literal text, bind name or operator
    QStringList parts; // name parts
    std::vector<SqlExprPtr> args;
    std::unique_ptr<SqlQuery> query;
    bool outerMark = false; // "(+)" after a column
    bool negated = false;
    bool distinct = false; // inside an aggregate's parentheses
    bool starArg = false;  // count(*)
    bool hasOperand = false;
    bool hasElse = false;
    bool hasOver = false;
    std::vector<SqlExprPtr> partitionBy;
    std::vector<SqlOrderItem> overOrder;
    int begin = 0; // source span, for error messages and derived column names
    int end = 0;
    // Levels of the tree from this node down, subqueries included. The parser keeps it within
    // SqlNesting::Limit, which bounds every recursive walk over the tree and its destruction.
    int height = 1;
};

struct SqlSelectItem
{
    SqlExprPtr expr;
    QString alias; // empty when none
};

struct SqlFromItem
{
    enum class Join { First, Comma, Inner, Left, Right, Full, Cross };
    Join join = Join::First;
    QStringList table; // [schema.]table, when not a subquery
    std::unique_ptr<SqlQuery> subquery;
    QString alias;
    SqlExprPtr on;
    int position = 0;
};

struct SqlSelect
{
    bool distinct = false;
    std::vector<SqlSelectItem> items;
    std::vector<SqlFromItem> from;
    SqlExprPtr where;
    std::vector<SqlExprPtr> groupBy;
    SqlExprPtr having;
};

struct SqlQuery
{
    std::vector<std::pair<QString, std::unique_ptr<SqlQuery>>> with;
    std::vector<std::unique_ptr<SqlSelect>> selects;
    QStringList setOperators; // between selects: "UNION", "UNION ALL", "MINUS", "INTERSECT"
    std::vector<SqlOrderItem> orderBy;
    int height = 1; // as SqlExpr::height
};

struct SqlCall
{
    QStringList name;
    std::vector<SqlExprPtr> args;
};

struct SqlStatement
{
    enum class Kind { Query, Block };
    Kind kind = Kind::Query;
    std::unique_ptr<SqlQuery> query;
    std::vector<SqlCall> calls; // a PL/SQL block of procedure calls
};
