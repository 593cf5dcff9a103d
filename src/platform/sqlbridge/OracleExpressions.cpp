#include "OracleExpressions.h"

#include "DatabaseError.h"
#include "ServerForms.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

using Forms = OracleFunctionForms;

const ServerColumn::Kind Number = ServerColumn::Kind::Number;
const ServerColumn::Kind Text = ServerColumn::Kind::Text;
const ServerColumn::Kind Date = ServerColumn::Kind::Date;

// The most arguments a call may have on every server the text is written for.
constexpr int MostCallArguments = 100;

// The text of an ORDER BY item that SQLite takes for a select-list position: a number under any
// chain of signs ("+7" is position 7 there). Such an item is checked as a position.
std::optional<QString> positionText(const SqlExpr& e)
{
    if (e.kind == SqlExpr::Kind::Number)
        return e.text;
    if (e.kind != SqlExpr::Kind::Unary || (e.text != QLatin1String("-") && e.text != QLatin1String("+")))
        return std::nullopt;
    const std::optional<QString> inner = positionText(*e.args[0]);
    if (inner && e.text == QLatin1String("-"))
        return QLatin1Char('-') + *inner;
    return inner;
}

bool isRanking(const QString& name)
{
    static const QStringList ranking = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"), QStringLiteral("DENSE_RANK")};
    return ranking.contains(name);
}

} // namespace

OracleExpressions::OracleExpressions(OracleTranslator& statement, const ServerForms& forms)
    : m_statement(statement)
    , m_forms(forms)
{
}

QString OracleExpressions::quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool OracleExpressions::isAggregate(const QString& name)
{
    static const QStringList aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MIN"),
                                           QStringLiteral("MAX"), QStringLiteral("AVG")};
    return aggregates.contains(name);
}

QString OracleExpressions::orderItems(const std::vector<SqlOrderItem>& items, const Scope* scope,
                                      const std::vector<ServerColumn>& output)
{
    QStringList list;
    for (const SqlOrderItem& item : items) {
        QString sql;
        const SqlExpr& e = *item.expr;
        if (const std::optional<QString> text = positionText(e)) {
            bool whole = false;
            const int position = text->toInt(&whole);
            if (!whole || position < 1 || position > int(output.size()))
                throw DatabaseError(QStringLiteral("ORA-01785"), QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            sql = QString::number(position);
        } else if (e.kind == SqlExpr::Kind::Column && e.parts.size() == 1
                   && std::any_of(output.begin(), output.end(), [&](const ServerColumn& c) { return c.name == e.parts[0]; })) {
            sql = quoted(e.parts[0]);
        } else if (scope) {
            sql = binaryOrder(expr(e, *scope));
        } else {
            throw DatabaseError(QStringLiteral("ORA-01785"), QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
        }
        // Oracle sorts nulls as the largest values.
        const bool nullsFirst = item.nulls == SqlOrderItem::Nulls::Default ? item.descending
                                                                           : item.nulls == SqlOrderItem::Nulls::First;
        list << sql + (item.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
                + (nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    return list.join(QStringLiteral(", "));
}

QString OracleExpressions::binaryOrder(const Emitted& e) const
{
    // A bare null has no type yet: a collation would make it text where a union needs a number.
    if (e.sql == QLatin1String("NULL"))
        return e.sql;
    return m_forms.binaryOrder(e.sql, e.type.kind);
}

OracleExpressions::Emitted OracleExpressions::column(const SqlExpr& e, const Scope& scope)
{
    int index = 0;
    if (const OracleTranslator::Source* s = m_statement.resolveSource(e, scope, &index)) {
        ServerColumn type = s->columns[size_t(index)];
        type.nullable = type.nullable || s->outer;
        return {quoted(s->emitAlias) + QLatin1Char('.') + quoted(type.name), type};
    }
    const QString name = e.parts.join(QLatin1Char('.'));
    if (e.parts.size() == 1) {
        if (name == QLatin1String("SYSDATE"))
            return callOf(OracleFunctions::Id::Sysdate, {});
        if (name == QLatin1String("USER"))
            return callOf(OracleFunctions::Id::User, {});
        if (name == QLatin1String("ROWNUM"))
            OracleTranslator::unsupported(QStringLiteral("ROWNUM outside a WHERE condition of the form ROWNUM <= n"));
        if (name == QLatin1String("LEVEL"))
            OracleTranslator::unsupported(QStringLiteral("CONNECT BY (LEVEL)"));
        if (name == QLatin1String("ROWID")) {
            if (scope.sources.size() == 1 && !scope.sources[0].table.isEmpty())
                return {m_forms.rowid(quoted(scope.sources[0].emitAlias)), Forms::typed(Text, 18)};
            OracleTranslator::unsupported(QStringLiteral("ROWID outside a query of one table"));
        }
    }
    // A server function without arguments may be written without parentheses.
    const OracleFunctions::Function* f = OracleFunctions::find(name);
    if (f && f->server && f->called.lowest == 0) {
        m_usesServer = true;
        return callOf(f->id, {});
    }
    OracleTranslator::invalidIdentifier(e.parts.size() == 1 ? quoted(name) : name);
}

OracleExpressions::Emitted OracleExpressions::concat(const SqlExpr& e, const Scope& scope)
{
    std::vector<const SqlExpr*> operands;
    std::function<void(const SqlExpr&)> collect = [&](const SqlExpr& x) {
        if (x.kind == SqlExpr::Kind::Binary && x.text == QLatin1String("||")) {
            collect(*x.args[0]);
            collect(*x.args[1]);
        } else {
            operands.push_back(&x);
        }
    };
    collect(e);
    QStringList args;
    int size = 0;
    for (const SqlExpr* o : operands) {
        Emitted x = expr(*o, scope);
        size += o->kind == SqlExpr::Kind::Null ? 0 : Forms::textSize(x.type);
        args << m_forms.concatOperand(x.sql, x.type.kind);
    }
    // SQLite takes at most 127 arguments in a call, PostgreSQL 100: a longer chain is written as
    // nested calls, each taking the text so far first (a null so far is skipped like any null).
    QString sql;
    for (int from = 0; from < args.size();) {
        QStringList part;
        if (from > 0)
            part << sql;
        while (part.size() < MostCallArguments && from < args.size())
            part << args[from++];
        sql = m_forms.call(OracleFunctions::Id::Concat, part);
    }
    return {sql, Forms::typed(Text, std::min(size, 4000))};
}

OracleExpressions::Emitted OracleExpressions::binary(const SqlExpr& e, const Scope& scope)
{
    const QString& op = e.text;
    if (op == QLatin1String("||"))
        return concat(e, scope);
    if (op == QLatin1String("AND") || op == QLatin1String("OR"))
        return chain(e, scope);
    const Emitted a = expr(*e.args[0], scope);
    const Emitted b = expr(*e.args[1], scope);
    return arithmetic(op, a, b);
}

// A chain of one operator, nested pairs in the tree, is written flat: SQLite's parser takes a
// long flat chain, where one parenthesis per operand soon overflows its stack.
OracleExpressions::Emitted OracleExpressions::chain(const SqlExpr& e, const Scope& scope)
{
    const QString& op = e.text;
    std::vector<const SqlExpr*> rights;
    const SqlExpr* left = &e;
    while (left->kind == SqlExpr::Kind::Binary && left->text == op) {
        rights.push_back(left->args[1].get());
        left = left->args[0].get();
    }
    QString sql = QLatin1Char('(') + expr(*left, scope).sql;
    for (auto right = rights.rbegin(); right != rights.rend(); ++right)
        sql += QLatin1Char(' ') + op + QLatin1Char(' ') + expr(**right, scope).sql;
    return {sql + QLatin1Char(')'), Forms::typed(Number)};
}

OracleExpressions::Emitted OracleExpressions::arithmetic(const QString& op, const Emitted& a, const Emitted& b) const
{
    if (op == QLatin1String("+") || op == QLatin1String("-")) {
        if (a.type.kind == Date && b.type.kind == Date && op == QLatin1String("-"))
            return callOf(OracleFunctions::Id::DateDiff, {a.sql, b.sql});
        if (a.type.kind == Date)
            return callOf(OracleFunctions::Id::DateAdd, {a.sql, op == QLatin1String("-") ? QStringLiteral("-(%1)").arg(b.sql) : b.sql});
        if (b.type.kind == Date && op == QLatin1String("+"))
            return callOf(OracleFunctions::Id::DateAdd, {b.sql, a.sql});
    }
    if (op == QLatin1String("/"))
        return callOf(OracleFunctions::Id::Div, {a.sql, b.sql});
    // Arithmetic, or a comparison (whose value only conditions read).
    return {QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql + QLatin1Char(')'), Forms::typed(Number)};
}

// Every level of an expression passes through here: each kind has a function of its own, so
// that this frame, once per level on the stack, holds no temporaries of the others.
OracleExpressions::Emitted OracleExpressions::expr(const SqlExpr& e, const Scope& scope)
{
    switch (e.kind) {
    case SqlExpr::Kind::Null:
    case SqlExpr::Kind::Number:
    case SqlExpr::Kind::String:
    case SqlExpr::Kind::DateLiteral:
    case SqlExpr::Kind::Bind: return value(e);
    case SqlExpr::Kind::Column: return column(e, scope);
    case SqlExpr::Kind::Star: OracleTranslator::unsupported(QStringLiteral("\"*\" in this position"));
    case SqlExpr::Kind::Function: return function(e, scope);
    case SqlExpr::Kind::Unary: return unary(e, scope);
    case SqlExpr::Kind::Binary: return binary(e, scope);
    case SqlExpr::Kind::Case: return caseOf(e, scope);
    case SqlExpr::Kind::InList: return inList(e, scope);
    case SqlExpr::Kind::InQuery:
    case SqlExpr::Kind::Subquery: return subquery(e, scope);
    case SqlExpr::Kind::Between: return between(e, scope);
    case SqlExpr::Kind::IsNull: return isNull(e, scope);
    case SqlExpr::Kind::Like: return like(e, scope);
    case SqlExpr::Kind::Exists: return exists(e, scope);
    }
    OracleTranslator::unsupported(QStringLiteral("this expression"));
}

OracleExpressions::Emitted OracleExpressions::value(const SqlExpr& e)
{
    switch (e.kind) {
    case SqlExpr::Kind::Number: return {e.text, Forms::typed(Number)};
    case SqlExpr::Kind::String:
        return {m_forms.textLiteral(e.text), Forms::typed(Text, int(e.text.size()))};
    case SqlExpr::Kind::DateLiteral: {
        static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        if (!form.match(e.text).hasMatch())
            throw DatabaseError(QStringLiteral("ORA-01861"), QStringLiteral("literal does not match format string"));
        return {m_forms.dateLiteral(e.text), Forms::typed(Date)};
    }
    case SqlExpr::Kind::Bind: return {m_statement.bind(e.text), Forms::typed(Text, 4000)};
    default: break;
    }
    return {QStringLiteral("NULL"), Forms::typed(Text, 0)};
}

OracleExpressions::Emitted OracleExpressions::unary(const SqlExpr& e, const Scope& scope)
{
    const Emitted a = expr(*e.args[0], scope);
    if (e.text == QLatin1String("NOT"))
        return {QStringLiteral("(NOT ") + a.sql + QLatin1Char(')'), Forms::typed(Number)};
    if (e.text == QLatin1String("-"))
        return {QStringLiteral("(-") + a.sql + QLatin1Char(')'), Forms::typed(Number)};
    return a;
}

OracleExpressions::Emitted OracleExpressions::caseOf(const SqlExpr& e, const Scope& scope)
{
    QString sql = QStringLiteral("CASE");
    size_t i = 0;
    if (e.hasOperand)
        sql += QLatin1Char(' ') + expr(*e.args[i++], scope).sql;
    ServerColumn type;
    bool typedYet = false;
    int size = 0;
    const size_t whenEnd = e.args.size() - (e.hasElse ? 1 : 0);
    auto result = [&](const SqlExpr& r) {
        const Emitted x = expr(r, scope);
        if (!typedYet && r.kind != SqlExpr::Kind::Null) {
            type = x.type;
            typedYet = true;
        }
        size = std::max(size, x.type.size);
        return x.sql;
    };
    for (; i < whenEnd; i += 2)
        sql += QStringLiteral(" WHEN ") + expr(*e.args[i], scope).sql + QStringLiteral(" THEN ") + result(*e.args[i + 1]);
    if (e.hasElse)
        sql += QStringLiteral(" ELSE ") + result(*e.args.back());
    if (!typedYet)
        type = Forms::typed(Text, 0);
    if (type.kind == Text)
        type.size = size;
    type.nullable = true;
    return {sql + QStringLiteral(" END"), type};
}

OracleExpressions::Emitted OracleExpressions::inList(const SqlExpr& e, const Scope& scope)
{
    QStringList list;
    for (size_t i = 1; i < e.args.size(); ++i)
        list << expr(*e.args[i], scope).sql;
    return {QLatin1Char('(') + expr(*e.args[0], scope).sql + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                + list.join(QStringLiteral(", ")) + QStringLiteral("))"),
            Forms::typed(Number)};
}

// A subquery as a value, or as the list of IN: it gives one column.
OracleExpressions::Emitted OracleExpressions::subquery(const SqlExpr& e, const Scope& scope)
{
    std::vector<ServerColumn> cols;
    const QString left = e.kind == SqlExpr::Kind::InQuery ? expr(*e.args[0], scope).sql : QString();
    const QString q = m_statement.query(*e.query, &scope, cols);
    if (cols.size() != 1)
        throw DatabaseError(QStringLiteral("ORA-00913"), QStringLiteral("too many values"));
    if (e.kind == SqlExpr::Kind::InQuery)
        return {QLatin1Char('(') + left + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + q + QStringLiteral("))"),
                Forms::typed(Number)};
    ServerColumn type = cols[0];
    type.nullable = true;
    return {QLatin1Char('(') + q + QLatin1Char(')'), type};
}

OracleExpressions::Emitted OracleExpressions::between(const SqlExpr& e, const Scope& scope)
{
    return {QLatin1Char('(') + expr(*e.args[0], scope).sql + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
                + expr(*e.args[1], scope).sql + QStringLiteral(" AND ") + expr(*e.args[2], scope).sql + QLatin1Char(')'),
            Forms::typed(Number)};
}

OracleExpressions::Emitted OracleExpressions::isNull(const SqlExpr& e, const Scope& scope)
{
    return {QLatin1Char('(') + expr(*e.args[0], scope).sql + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
            Forms::typed(Number)};
}

OracleExpressions::Emitted OracleExpressions::like(const SqlExpr& e, const Scope& scope)
{
    const Emitted value = expr(*e.args[0], scope);
    const QString pattern = expr(*e.args[1], scope).sql;
    const QString escape = e.args.size() > 2 ? expr(*e.args[2], scope).sql : QString();
    return {m_forms.like(value.sql, value.type.kind, pattern, escape, e.negated), Forms::typed(Number)};
}

OracleExpressions::Emitted OracleExpressions::exists(const SqlExpr& e, const Scope& scope)
{
    std::vector<ServerColumn> cols;
    return {QStringLiteral("EXISTS (") + m_statement.query(*e.query, &scope, cols) + QLatin1Char(')'), Forms::typed(Number)};
}

OracleExpressions::Emitted OracleExpressions::function(const SqlExpr& e, const Scope& scope)
{
    Call c{m_forms, e, e.parts.join(QLatin1Char('.')), {}, {}};
    for (const SqlExprPtr& a : e.args) {
        c.args.push_back(expr(*a, scope));
        c.sql << c.args.back().sql;
    }
    const OracleFunctions::Function* f = OracleFunctions::find(c.name);
    if (f && f->server) {
        m_usesServer = true;
        return Forms::tableCall(c, *f);
    }
    if (e.parts.size() != 1)
        OracleTranslator::invalidIdentifier(c.name);
    if (isAggregate(c.name) || isRanking(c.name))
        return aggregate(c, scope);
    if (e.hasOver)
        OracleTranslator::unsupported(QStringLiteral("%1 as an analytic function").arg(c.name));
    if (e.distinct || e.starArg)
        Forms::wrongArgumentCount(c);
    if (const Forms::Form translate = Forms::form(c.name))
        return translate(c);
    if (f)
        return Forms::tableCall(c, *f);
    OracleTranslator::invalidIdentifier(quoted(c.name));
}

// Aggregates and ranking functions keep their SQLite spelling, with DISTINCT, "*" and OVER (...).
OracleExpressions::Emitted OracleExpressions::callOf(OracleFunctions::Id id, const QStringList& args) const
{
    return Forms::callOf(m_forms, id, args);
}

OracleExpressions::Emitted OracleExpressions::aggregate(const Call& c, const Scope& scope)
{
    const SqlExpr& e = c.e;
    if (isRanking(c.name) && (!e.hasOver || c.count() != 0))
        Forms::wrongArgumentCount(c);
    if (isAggregate(c.name) && !(c.count() == 1 || (e.starArg && c.name == QLatin1String("COUNT"))))
        Forms::wrongArgumentCount(c);
    QString text = c.name.toLower() + QLatin1Char('(') + (e.distinct ? QStringLiteral("DISTINCT ") : QString())
        + (e.starArg ? QStringLiteral("*") : c.sql.join(QStringLiteral(", "))) + QLatin1Char(')');
    if (e.hasOver) {
        QStringList window;
        if (!e.partitionBy.empty()) {
            QStringList parts;
            for (const SqlExprPtr& p : e.partitionBy)
                parts << expr(*p, scope).sql;
            window << QStringLiteral("PARTITION BY ") + parts.join(QStringLiteral(", "));
        }
        if (!e.overOrder.empty())
            window << QStringLiteral("ORDER BY ") + orderItems(e.overOrder, &scope, {});
        text += QStringLiteral(" OVER (") + window.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    ServerColumn type = (c.name == QLatin1String("MIN") || c.name == QLatin1String("MAX")) ? c.args[0].type : Forms::typed(Number);
    type.nullable = true;
    return {text, type};
}

