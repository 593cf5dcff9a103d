#pragma once

#include "SqlAst.h"
#include "SqlToken.h"

#include <vector>

// Reads the Oracle statements the substitute server handles: queries (WITH, set operators,
// outer joins in either notation, analytic functions) and PL/SQL blocks of procedure calls.
// Anything else fails with Oracle's error for it, naming the construct; a statement nested
// deeper than SqlNesting's limits fails (ORA-03095, ORA-01778) before it can exhaust the stack.
class SqlParser
{
public:
    static SqlStatement parse(const QString& sql);

private:
    SqlParser(const QString& sql, std::vector<SqlToken> tokens);

    const SqlToken& peek(int ahead = 0) const;
    const SqlToken& take();
    bool acceptKeyword(const char* word);
    bool acceptSymbol(const char* symbol);
    void expectKeyword(const char* word);
    void expectSymbol(const char* symbol);
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void unsupported(const QString& construct) const;
    // The construct's text with "%1" standing for the word at hand.
    [[noreturn]] void unsupportedWord(const QString& construct) const;
    [[noreturn]] void missingExpression() const;
    QString name(const SqlToken& token) const;
    QString takeName();
    bool atAlias() const;

    SqlStatement statement();
    std::unique_ptr<SqlQuery> query();
    std::unique_ptr<SqlSelect> select();
    void fromClause(SqlSelect& select);
    SqlFromItem fromItem();
    std::vector<SqlOrderItem> orderList();

    SqlExprPtr expr();
    SqlExprPtr orExpr();
    SqlExprPtr andExpr();
    SqlExprPtr notExpr();
    SqlExprPtr comparison();
    SqlExprPtr exists();
    SqlExprPtr predicate(SqlExprPtr left);
    SqlExprPtr isNull(SqlExprPtr left);
    SqlExprPtr in(SqlExprPtr left, bool negated);
    SqlExprPtr like(SqlExprPtr left, bool negated);
    SqlExprPtr between(SqlExprPtr left, bool negated);
    SqlExprPtr additive();
    SqlExprPtr multiplicative();
    SqlExprPtr unary();
    SqlExprPtr primary();
    SqlExprPtr value();
    SqlExprPtr parenthesised();
    SqlExprPtr nameOrCall();
    SqlExprPtr call(const QStringList& parts, int begin);
    void over(SqlExpr& e);
    SqlExprPtr caseExpr();
    SqlExprPtr node(SqlExpr::Kind kind, int begin);
    // A node whose children are all in place: its height, within the nesting limit.
    SqlExprPtr finished(SqlExprPtr e) const;
    void measure(SqlQuery& q) const;
    SqlExprPtr binary(SqlExprPtr left, const QString& op, SqlExprPtr right);

    QString m_sql;
    std::vector<SqlToken> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;      // levels of the descent under way, within SqlNesting::Limit
    int m_queryDepth = 0; // queries among them, within SqlNesting::QueryLimit
};
