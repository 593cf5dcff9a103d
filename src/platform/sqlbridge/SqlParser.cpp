#include "SqlParser.h"

#include "DatabaseError.h"
#include "SqlLexer.h"
#include "SqlNesting.h"

#include <algorithm>

namespace {

// Words that end an expression or a list, so they cannot be taken as an alias.
const char* const reservedWords[] = {
    "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT", "START",
    "ON", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "OUTER", "AND", "OR", "NOT", "AS",
    "SELECT", "WITH", "BY", "ASC", "DESC", "NULLS", "FOR", "INTO", "IS", "IN", "LIKE", "BETWEEN",
    "CASE", "WHEN", "THEN", "ELSE", "END", "DISTINCT", "ALL", "NULL", "USING", "NATURAL", "OVER",
    "PARTITION", "EXISTS", "PRIOR", "ESCAPE", "SET", "BEGIN", "MODEL", "PIVOT", "UNPIVOT", "FETCH",
    "OFFSET",
};

bool isReserved(const SqlToken& token)
{
    if (token.type != SqlToken::Type::Identifier)
        return false;
    for (const char* word : reservedWords) {
        if (token.isKeyword(word))
            return true;
    }
    return false;
}

} // namespace

SqlParser::SqlParser(const QString& sql, std::vector<SqlToken> tokens)
    : m_sql(sql)
    , m_tokens(std::move(tokens))
{
}

SqlStatement SqlParser::parse(const QString& sql)
{
    // Oracle takes no NUL in a statement, even quoted; SQLite would end the statement there.
    const int nul = int(sql.indexOf(QChar()));
    if (nul >= 0)
        throw DatabaseError(QStringLiteral("ORA-00911"), QStringLiteral("invalid character \"\\0\" at position %1").arg(nul + 1));
    SqlParser parser(sql, SqlLexer::tokenize(sql));
    return parser.statement();
}

const SqlToken& SqlParser::peek(int ahead) const
{
    const size_t at = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
    return m_tokens[at];
}

const SqlToken& SqlParser::take()
{
    const SqlToken& token = m_tokens[m_pos];
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return token;
}

bool SqlParser::acceptKeyword(const char* word)
{
    if (!peek().isKeyword(word))
        return false;
    take();
    return true;
}

bool SqlParser::acceptSymbol(const char* symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    take();
    return true;
}

void SqlParser::expectKeyword(const char* word)
{
    if (!acceptKeyword(word))
        fail(QStringLiteral("%1 expected").arg(QLatin1String(word)));
}

void SqlParser::expectSymbol(const char* symbol)
{
    if (!acceptSymbol(symbol)) {
        if (QLatin1String(symbol) == QLatin1String(")"))
            throw DatabaseError(QStringLiteral("ORA-00907"), QStringLiteral("missing right parenthesis"));
        fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(symbol)));
    }
}

void SqlParser::fail(const QString& what) const
{
    const SqlToken& token = peek();
    const QString near = token.type == SqlToken::Type::End ? QStringLiteral("end of statement")
                                                           : QStringLiteral("\"%1\"").arg(token.text);
    throw DatabaseError(QStringLiteral("ORA-00900"),
                        QStringLiteral("invalid SQL statement: %1 at position %2 (near %3)")
                            .arg(what)
                            .arg(token.position + 1)
                            .arg(near));
}

void SqlParser::unsupported(const QString& construct) const
{
    throw DatabaseError(QStringLiteral("ORA-03001"),
                        QStringLiteral("unimplemented feature: the statement bridge does not handle %1").arg(construct));
}

QString SqlParser::name(const SqlToken& token) const
{
    if (token.type == SqlToken::Type::QuotedIdentifier)
        return token.text;
    return token.text.toUpper();
}

QString SqlParser::takeName()
{
    const SqlToken& token = peek();
    if (token.type != SqlToken::Type::Identifier && token.type != SqlToken::Type::QuotedIdentifier)
        fail(QStringLiteral("identifier expected"));
    return name(take());
}

bool SqlParser::atAlias() const
{
    const SqlToken& token = peek();
    return token.type == SqlToken::Type::QuotedIdentifier
        || (token.type == SqlToken::Type::Identifier && !isReserved(token));
}

SqlExprPtr SqlParser::node(SqlExpr::Kind kind, int begin)
{
    auto e = std::make_unique<SqlExpr>();
    e->kind = kind;
    e->begin = begin;
    return e;
}

SqlExprPtr SqlParser::finished(SqlExprPtr e) const
{
    int below = e->query ? e->query->height : 0;
    for (const SqlExprPtr& a : e->args)
        below = std::max(below, a->height);
    for (const SqlExprPtr& p : e->partitionBy)
        below = std::max(below, p->height);
    for (const SqlOrderItem& o : e->overOrder)
        below = std::max(below, o.expr->height);
    e->height = below + 1;
    SqlNesting::check(e->height);
    return e;
}

void SqlParser::measure(SqlQuery& q) const
{
    int below = 0;
    auto reach = [&below](const SqlExprPtr& e) {
        if (e)
            below = std::max(below, e->height);
    };
    for (const auto& cte : q.with)
        below = std::max(below, cte.second->height);
    for (const auto& s : q.selects) {
        for (const SqlSelectItem& item : s->items)
            reach(item.expr);
        for (const SqlFromItem& item : s->from) {
            if (item.subquery)
                below = std::max(below, item.subquery->height);
            reach(item.on);
        }
        reach(s->where);
        for (const SqlExprPtr& g : s->groupBy)
            reach(g);
        reach(s->having);
    }
    for (const SqlOrderItem& o : q.orderBy)
        reach(o.expr);
    q.height = below + 1;
    SqlNesting::check(q.height);
}

SqlStatement SqlParser::statement()
{
    SqlStatement st;
    if (peek().isKeyword("SELECT") || peek().isKeyword("WITH") || peek().isSymbol("(")) {
        st.kind = SqlStatement::Kind::Query;
        st.query = query();
    } else if (peek().isKeyword("BEGIN")) {
        take();
        st.kind = SqlStatement::Kind::Block;
        while (!peek().isKeyword("END")) {
            if (peek().type == SqlToken::Type::End)
                fail(QStringLiteral("END expected"));
            if (acceptKeyword("NULL")) {
                expectSymbol(";");
                continue;
            }
            if (peek().type != SqlToken::Type::Identifier && peek().type != SqlToken::Type::QuotedIdentifier)
                unsupported(QStringLiteral("the PL/SQL statement starting with \"%1\"").arg(peek().text));
            SqlCall call;
            call.name << takeName();
            while (acceptSymbol("."))
                call.name << takeName();
            if (peek().isSymbol(":="))
                unsupported(QStringLiteral("PL/SQL assignments"));
            if (acceptSymbol("(")) {
                if (!peek().isSymbol(")")) {
                    do
                        call.args.push_back(expr());
                    while (acceptSymbol(","));
                }
                expectSymbol(")");
            }
            expectSymbol(";");
            st.calls.push_back(std::move(call));
        }
        take();
        acceptSymbol(";");
    } else if (peek().type == SqlToken::Type::End) {
        throw DatabaseError(QStringLiteral("ORA-00900"), QStringLiteral("invalid SQL statement: empty text"));
    } else {
        unsupportedWord(QStringLiteral("%1 statements"));
    }
    acceptSymbol(";");
    if (peek().type != SqlToken::Type::End) {
        if (peek().isKeyword("FOR"))
            unsupported(QStringLiteral("FOR UPDATE"));
        if (peek().isKeyword("CONNECT") || peek().isKeyword("START"))
            unsupported(QStringLiteral("CONNECT BY"));
        throw DatabaseError(QStringLiteral("ORA-00933"),
                            QStringLiteral("SQL command not properly ended at position %1 (near \"%2\")")
                                .arg(peek().position + 1)
                                .arg(peek().text));
    }
    return st;
}

std::unique_ptr<SqlQuery> SqlParser::query()
{
    const SqlNesting::Level level(m_depth);
    const SqlNesting::Level queryLevel(m_queryDepth, SqlNesting::Level::Query);
    auto q = std::make_unique<SqlQuery>();
    if (acceptKeyword("WITH")) {
        do {
            QString cteName = takeName();
            if (peek().isSymbol("("))
                unsupported(QStringLiteral("column lists in WITH"));
            expectKeyword("AS");
            expectSymbol("(");
            auto sub = query();
            expectSymbol(")");
            q->with.emplace_back(cteName, std::move(sub));
        } while (acceptSymbol(","));
    }
    if (peek().isSymbol("("))
        unsupported(QStringLiteral("a parenthesised query as an operand of a set operator"));
    q->selects.push_back(select());
    for (;;) {
        QString op;
        if (acceptKeyword("UNION"))
            op = acceptKeyword("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        else if (acceptKeyword("MINUS"))
            op = QStringLiteral("MINUS");
        else if (acceptKeyword("INTERSECT"))
            op = QStringLiteral("INTERSECT");
        else
            break;
        if (peek().isSymbol("("))
            unsupported(QStringLiteral("a parenthesised query as an operand of a set operator"));
        q->setOperators << op;
        q->selects.push_back(select());
    }
    if (acceptKeyword("ORDER")) {
        expectKeyword("BY");
        q->orderBy = orderList();
    }
    measure(*q);
    return q;
}

std::unique_ptr<SqlSelect> SqlParser::select()
{
    auto s = std::make_unique<SqlSelect>();
    expectKeyword("SELECT");
    if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE"))
        s->distinct = true;
    else
        acceptKeyword("ALL");
    do {
        SqlSelectItem item;
        if (peek().isSymbol("*")) {
            item.expr = node(SqlExpr::Kind::Star, take().position);
        } else {
            item.expr = expr();
            if (acceptKeyword("AS"))
                item.alias = takeName();
            else if (atAlias())
                item.alias = takeName();
        }
        s->items.push_back(std::move(item));
    } while (acceptSymbol(","));
    if (peek().isKeyword("INTO"))
        unsupported(QStringLiteral("SELECT INTO"));
    expectKeyword("FROM");
    fromClause(*s);
    if (acceptKeyword("WHERE"))
        s->where = expr();
    if (peek().isKeyword("CONNECT") || peek().isKeyword("START"))
        unsupported(QStringLiteral("CONNECT BY"));
    if (acceptKeyword("GROUP")) {
        expectKeyword("BY");
        if (peek().isKeyword("ROLLUP") || peek().isKeyword("CUBE") || peek().isKeyword("GROUPING"))
            unsupportedWord(QStringLiteral("%1 in GROUP BY"));
        do
            s->groupBy.push_back(expr());
        while (acceptSymbol(","));
    }
    if (acceptKeyword("HAVING"))
        s->having = expr();
    return s;
}

void SqlParser::fromClause(SqlSelect& s)
{
    SqlFromItem first = fromItem();
    first.join = SqlFromItem::Join::First;
    s.from.push_back(std::move(first));
    for (;;) {
        SqlFromItem::Join join;
        if (acceptSymbol(",")) {
            join = SqlFromItem::Join::Comma;
        } else if (acceptKeyword("JOIN")) {
            join = SqlFromItem::Join::Inner;
        } else if (acceptKeyword("INNER")) {
            expectKeyword("JOIN");
            join = SqlFromItem::Join::Inner;
        } else if (peek().isKeyword("LEFT") || peek().isKeyword("RIGHT") || peek().isKeyword("FULL")) {
            const QString side = take().text.toUpper();
            acceptKeyword("OUTER");
            expectKeyword("JOIN");
            join = side == QLatin1String("LEFT") ? SqlFromItem::Join::Left
                 : side == QLatin1String("RIGHT") ? SqlFromItem::Join::Right
                                                  : SqlFromItem::Join::Full;
        } else if (acceptKeyword("CROSS")) {
            expectKeyword("JOIN");
            join = SqlFromItem::Join::Cross;
        } else if (peek().isKeyword("NATURAL")) {
            unsupported(QStringLiteral("NATURAL JOIN"));
        } else {
            break;
        }
        SqlFromItem item = fromItem();
        item.join = join;
        if (join != SqlFromItem::Join::Comma && join != SqlFromItem::Join::Cross) {
            if (peek().isKeyword("USING"))
                unsupported(QStringLiteral("JOIN ... USING"));
            expectKeyword("ON");
            item.on = expr();
        }
        s.from.push_back(std::move(item));
    }
}

SqlFromItem SqlParser::fromItem()
{
    SqlFromItem item;
    item.position = peek().position;
    if (acceptSymbol("(")) {
        item.subquery = query();
        expectSymbol(")");
    } else {
        item.table << takeName();
        while (acceptSymbol("."))
            item.table << takeName();
        if (peek().isSymbol("@"))
            unsupported(QStringLiteral("database links"));
    }
    if (peek().isKeyword("AS"))
        fail(QStringLiteral("AS is not allowed before a table alias"));
    if (atAlias())
        item.alias = takeName();
    return item;
}

std::vector<SqlOrderItem> SqlParser::orderList()
{
    std::vector<SqlOrderItem> list;
    do {
        SqlOrderItem item;
        item.expr = expr();
        if (acceptKeyword("DESC"))
            item.descending = true;
        else
            acceptKeyword("ASC");
        if (acceptKeyword("NULLS")) {
            if (acceptKeyword("FIRST"))
                item.nulls = SqlOrderItem::Nulls::First;
            else if (acceptKeyword("LAST"))
                item.nulls = SqlOrderItem::Nulls::Last;
            else
                fail(QStringLiteral("FIRST or LAST expected"));
        }
        list.push_back(std::move(item));
    } while (acceptSymbol(","));
    return list;
}

SqlExprPtr SqlParser::expr()
{
    const SqlNesting::Level level(m_depth);
    return orExpr();
}

SqlExprPtr SqlParser::binary(SqlExprPtr left, const QString& op, SqlExprPtr right)
{
    auto e = node(SqlExpr::Kind::Binary, left->begin);
    e->text = op;
    e->end = right->end;
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return finished(std::move(e));
}

SqlExprPtr SqlParser::orExpr()
{
    SqlExprPtr left = andExpr();
    while (acceptKeyword("OR"))
        left = binary(std::move(left), QStringLiteral("OR"), andExpr());
    return left;
}

SqlExprPtr SqlParser::andExpr()
{
    SqlExprPtr left = notExpr();
    while (acceptKeyword("AND"))
        left = binary(std::move(left), QStringLiteral("AND"), notExpr());
    return left;
}

SqlExprPtr SqlParser::notExpr()
{
    if (peek().isKeyword("NOT")) {
        const SqlNesting::Level level(m_depth);
        auto e = node(SqlExpr::Kind::Unary, take().position);
        e->text = QStringLiteral("NOT");
        e->args.push_back(notExpr());
        e->end = e->args.back()->end;
        return finished(std::move(e));
    }
    return comparison();
}

// Each of the functions below is on the stack once per level of a nested expression: the forms
// that need more locals, or build an error's text, have functions of their own.
SqlExprPtr SqlParser::comparison()
{
    if (peek().isKeyword("EXISTS"))
        return exists();
    return predicate(additive());
}

SqlExprPtr SqlParser::exists()
{
    auto e = node(SqlExpr::Kind::Exists, take().position);
    expectSymbol("(");
    e->query = query();
    e->end = peek().position + 1;
    expectSymbol(")");
    return finished(std::move(e));
}

SqlExprPtr SqlParser::predicate(SqlExprPtr left)
{
    static const char* const comparators[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    for (const char* op : comparators) {
        if (peek().isSymbol(op)) {
            take();
            if (peek().isKeyword("ANY") || peek().isKeyword("SOME") || peek().isKeyword("ALL"))
                unsupportedWord(QStringLiteral("%1 comparisons"));
            const bool different = qstrcmp(op, "!=") == 0 || qstrcmp(op, "^=") == 0;
            return binary(std::move(left), QLatin1String(different ? "<>" : op), additive());
        }
    }
    if (peek().isKeyword("IS"))
        return isNull(std::move(left));
    const bool negated = peek().isKeyword("NOT")
        && (peek(1).isKeyword("IN") || peek(1).isKeyword("LIKE") || peek(1).isKeyword("BETWEEN"));
    if (negated)
        take();
    if (acceptKeyword("IN"))
        return in(std::move(left), negated);
    if (acceptKeyword("LIKE"))
        return like(std::move(left), negated);
    if (acceptKeyword("BETWEEN"))
        return between(std::move(left), negated);
    if (negated)
        fail(QStringLiteral("IN, LIKE or BETWEEN expected"));
    return left;
}

SqlExprPtr SqlParser::isNull(SqlExprPtr left)
{
    take();
    auto e = node(SqlExpr::Kind::IsNull, left->begin);
    e->negated = acceptKeyword("NOT");
    e->end = peek().position + int(peek().text.size());
    expectKeyword("NULL");
    e->args.push_back(std::move(left));
    return finished(std::move(e));
}

SqlExprPtr SqlParser::in(SqlExprPtr left, bool negated)
{
    expectSymbol("(");
    SqlExprPtr e;
    if (peek().isKeyword("SELECT") || peek().isKeyword("WITH")) {
        e = node(SqlExpr::Kind::InQuery, left->begin);
        e->query = query();
        e->args.push_back(std::move(left));
    } else {
        e = node(SqlExpr::Kind::InList, left->begin);
        e->args.push_back(std::move(left));
        do
            e->args.push_back(expr());
        while (acceptSymbol(","));
    }
    e->negated = negated;
    e->end = peek().position + 1;
    expectSymbol(")");
    return finished(std::move(e));
}

SqlExprPtr SqlParser::like(SqlExprPtr left, bool negated)
{
    auto e = node(SqlExpr::Kind::Like, left->begin);
    e->negated = negated;
    e->args.push_back(std::move(left));
    e->args.push_back(additive());
    if (acceptKeyword("ESCAPE"))
        e->args.push_back(additive());
    e->end = e->args.back()->end;
    return finished(std::move(e));
}

SqlExprPtr SqlParser::between(SqlExprPtr left, bool negated)
{
    auto e = node(SqlExpr::Kind::Between, left->begin);
    e->negated = negated;
    e->args.push_back(std::move(left));
    e->args.push_back(additive());
    expectKeyword("AND");
    e->args.push_back(additive());
    e->end = e->args.back()->end;
    return finished(std::move(e));
}

SqlExprPtr SqlParser::additive()
{
    SqlExprPtr left = multiplicative();
    while (peek().isSymbol("+") || peek().isSymbol("-") || peek().isSymbol("||")) {
        const QString op = take().text;
        left = binary(std::move(left), op, multiplicative());
    }
    return left;
}

SqlExprPtr SqlParser::multiplicative()
{
    SqlExprPtr left = unary();
    while (peek().isSymbol("*") || peek().isSymbol("/")) {
        const QString op = take().text;
        left = binary(std::move(left), op, unary());
    }
    return left;
}

SqlExprPtr SqlParser::unary()
{
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        const SqlNesting::Level level(m_depth);
        auto e = node(SqlExpr::Kind::Unary, peek().position);
        e->text = take().text;
        e->args.push_back(unary());
        e->end = e->args.back()->end;
        return finished(std::move(e));
    }
    if (peek().isKeyword("PRIOR"))
        unsupported(QStringLiteral("CONNECT BY"));
    return primary();
}

SqlExprPtr SqlParser::primary()
{
    const SqlToken& token = peek();
    switch (token.type) {
    case SqlToken::Type::Number:
    case SqlToken::Type::String:
    case SqlToken::Type::Bind: return value();
    case SqlToken::Type::Symbol:
        if (token.isSymbol("("))
            return parenthesised();
        break;
    case SqlToken::Type::Identifier:
        if (token.isKeyword("NULL") || (token.isKeyword("DATE") && peek(1).type == SqlToken::Type::String))
            return value();
        if (token.isKeyword("CASE"))
            return caseExpr();
        if (isReserved(token))
            fail(QStringLiteral("missing expression"));
        return nameOrCall();
    case SqlToken::Type::QuotedIdentifier: return nameOrCall();
    case SqlToken::Type::End: break;
    }
    missingExpression();
}

// A literal, a bind name or NULL.
SqlExprPtr SqlParser::value()
{
    const SqlToken& token = peek();
    const int begin = token.position;
    SqlExprPtr e;
    switch (token.type) {
    case SqlToken::Type::Number:
        e = node(SqlExpr::Kind::Number, begin);
        e->text = take().text;
        e->end = begin + int(e->text.size());
        break;
    case SqlToken::Type::String:
        // Oracle has no empty string: '' is null.
        e = node(token.text.isEmpty() ? SqlExpr::Kind::Null : SqlExpr::Kind::String, begin);
        e->text = take().text;
        e->end = begin + int(e->text.size()) + 2;
        break;
    case SqlToken::Type::Bind:
        e = node(SqlExpr::Kind::Bind, begin);
        e->text = take().text.toLower();
        e->end = begin + int(e->text.size()) + 1;
        break;
    default:
        if (token.isKeyword("NULL")) {
            e = node(SqlExpr::Kind::Null, begin);
            take();
            e->end = begin + 4;
        } else {
            take();
            e = node(SqlExpr::Kind::DateLiteral, begin);
            e->text = take().text;
            e->end = begin + 7 + int(e->text.size());
        }
        break;
    }
    return e;
}

SqlExprPtr SqlParser::parenthesised()
{
    const int begin = take().position;
    if (peek().isKeyword("SELECT") || peek().isKeyword("WITH")) {
        auto e = node(SqlExpr::Kind::Subquery, begin);
        e->query = query();
        e->end = peek().position + 1;
        expectSymbol(")");
        return finished(std::move(e));
    }
    SqlExprPtr inner = expr();
    if (peek().isSymbol(","))
        unsupported(QStringLiteral("expression lists in parentheses"));
    expectSymbol(")");
    inner->begin = begin;
    inner->end = m_tokens[m_pos - 1].position + 1;
    return inner;
}

void SqlParser::missingExpression() const
{
    throw DatabaseError(QStringLiteral("ORA-00936"), QStringLiteral("missing expression at position %1").arg(peek().position + 1));
}

void SqlParser::unsupportedWord(const QString& construct) const
{
    unsupported(construct.arg(peek().text.toUpper()));
}

SqlExprPtr SqlParser::nameOrCall()
{
    const int begin = peek().position;
    QStringList parts;
    parts << takeName();
    while (peek().isSymbol(".")) {
        take();
        if (peek().isSymbol("*")) {
            take();
            auto star = node(SqlExpr::Kind::Star, begin);
            star->parts = parts;
            star->end = m_tokens[m_pos - 1].position + 1;
            return star;
        }
        parts << takeName();
    }
    if (peek().isSymbol("("))
        return call(parts, begin);
    auto e = node(SqlExpr::Kind::Column, begin);
    e->parts = parts;
    e->end = m_tokens[m_pos - 1].position + m_tokens[m_pos - 1].text.size()
        + (m_tokens[m_pos - 1].type == SqlToken::Type::QuotedIdentifier ? 2 : 0);
    if (acceptSymbol("(+)")) {
        e->outerMark = true;
        e->end = m_tokens[m_pos - 1].position + 3;
    }
    return e;
}

SqlExprPtr SqlParser::call(const QStringList& parts, int begin)
{
    take();
    auto e = node(SqlExpr::Kind::Function, begin);
    e->parts = parts;
    if (acceptSymbol("*")) {
        e->starArg = true;
    } else if (!peek().isSymbol(")")) {
        if (acceptKeyword("DISTINCT"))
            e->distinct = true;
        else
            acceptKeyword("ALL");
        do
            e->args.push_back(expr());
        while (acceptSymbol(","));
    }
    e->end = peek().position + 1;
    expectSymbol(")");
    if (peek().isKeyword("WITHIN") || peek().isKeyword("KEEP"))
        unsupportedWord(QStringLiteral("%1 clauses"));
    if (acceptKeyword("OVER"))
        over(*e);
    return finished(std::move(e));
}

// An analytic function's window: OVER ([PARTITION BY ...] [ORDER BY ...]).
void SqlParser::over(SqlExpr& e)
{
    e.hasOver = true;
    expectSymbol("(");
    if (acceptKeyword("PARTITION")) {
        expectKeyword("BY");
        do
            e.partitionBy.push_back(expr());
        while (acceptSymbol(","));
    }
    if (acceptKeyword("ORDER")) {
        expectKeyword("BY");
        e.overOrder = orderList();
    }
    if (peek().isKeyword("ROWS") || peek().isKeyword("RANGE"))
        unsupported(QStringLiteral("window frames"));
    e.end = peek().position + 1;
    expectSymbol(")");
}

SqlExprPtr SqlParser::caseExpr()
{
    auto e = node(SqlExpr::Kind::Case, take().position);
    if (!peek().isKeyword("WHEN")) {
        e->hasOperand = true;
        e->args.push_back(expr());
    }
    if (!peek().isKeyword("WHEN"))
        fail(QStringLiteral("WHEN expected"));
    while (acceptKeyword("WHEN")) {
        e->args.push_back(expr());
        expectKeyword("THEN");
        e->args.push_back(expr());
    }
    if (acceptKeyword("ELSE")) {
        e->hasElse = true;
        e->args.push_back(expr());
    }
    e->end = peek().position + 3;
    expectKeyword("END");
    return finished(std::move(e));
}
