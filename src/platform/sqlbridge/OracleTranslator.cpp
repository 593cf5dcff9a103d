#include "OracleTranslator.h"

#include "DatabaseError.h"
#include "ServerForms.h"

#include <QRegularExpression>
#include <algorithm>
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

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void flattenAnd(const SqlExpr* e, std::vector<const SqlExpr*>& out)
{
    if (!e)
        return;
    if (e->kind == SqlExpr::Kind::Binary && e->text == QLatin1String("AND")) {
        flattenAnd(e->args[0].get(), out);
        flattenAnd(e->args[1].get(), out);
    } else {
        out.push_back(e);
    }
}

bool isAggregate(const QString& name)
{
    static const QStringList aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MIN"),
                                           QStringLiteral("MAX"), QStringLiteral("AVG")};
    return aggregates.contains(name);
}

bool isRanking(const QString& name)
{
    static const QStringList ranking = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"), QStringLiteral("DENSE_RANK")};
    return ranking.contains(name);
}

bool hasAggregate(const SqlExpr& e)
{
    if (e.kind == SqlExpr::Kind::Function && !e.hasOver && e.parts.size() == 1 && isAggregate(e.parts[0]))
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const SqlExprPtr& a) { return hasAggregate(*a); });
}

bool isRownum(const SqlExpr& e)
{
    return e.kind == SqlExpr::Kind::Column && e.parts.size() == 1 && e.parts[0] == QLatin1String("ROWNUM");
}

} // namespace

OracleTranslator::OracleTranslator(const OracleCatalog& catalog, const QString& sourceText, const ServerForms& forms)
    : m_catalog(catalog)
    , m_source(sourceText)
    , m_forms(forms)
{
}

void OracleTranslator::unsupported(const QString& construct)
{
    throw DatabaseError(QStringLiteral("ORA-03001"),
                        QStringLiteral("unimplemented feature: the statement bridge does not handle %1").arg(construct));
}

void OracleTranslator::invalidIdentifier(const QString& name)
{
    throw DatabaseError(QStringLiteral("ORA-00904"), QStringLiteral("%1: invalid identifier").arg(name));
}

OracleTranslator::Translation OracleTranslator::translateQuery(const SqlQuery& q)
{
    Translation t;
    t.sql = query(q, nullptr, t.columns);
    t.bindNames = m_binds;
    t.usesServerObjects = m_usesServer;
    return t;
}

OracleTranslator::Translation OracleTranslator::translateValues(const std::vector<SqlExprPtr>& values)
{
    Scope scope;
    Translation t;
    QStringList items;
    for (const SqlExprPtr& v : values) {
        Emitted e = expr(*v, scope);
        items << e.sql;
        t.columns.push_back(e.type);
    }
    t.sql = QStringLiteral("SELECT ") + (items.isEmpty() ? QStringLiteral("NULL") : items.join(QStringLiteral(", ")));
    t.bindNames = m_binds;
    t.usesServerObjects = m_usesServer;
    return t;
}

OracleTranslator::Translation OracleTranslator::translateCall(const SqlCall& c)
{
    Scope scope;
    QStringList args;
    for (const SqlExprPtr& a : c.args)
        args << expr(*a, scope).sql;
    Translation t;
    t.sql = QStringLiteral("SELECT ") + m_forms.procedureCall(c.name, args);
    t.bindNames = m_binds;
    t.usesServerObjects = true;
    return t;
}

QString OracleTranslator::bind(const QString& name)
{
    int i = int(m_binds.indexOf(name));
    if (i < 0) {
        m_binds << name;
        i = int(m_binds.size()) - 1;
    }
    return QStringLiteral("?%1").arg(i + 1);
}

QString OracleTranslator::derivedName(const SqlExpr& e) const
{
    if (e.kind == SqlExpr::Kind::Column)
        return e.parts.last();
    QString text = m_source.mid(e.begin, e.end - e.begin);
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text.toUpper();
}

QString OracleTranslator::query(const SqlQuery& q, const Scope* parent, std::vector<ServerColumn>& columns)
{
    const size_t ctesBefore = m_ctes.size();
    QStringList with;
    for (const auto& cte : q.with) {
        std::vector<ServerColumn> cteColumns;
        const QString sql = query(*cte.second, nullptr, cteColumns);
        with << quoted(cte.first) + QStringLiteral(" AS (") + sql + QLatin1Char(')');
        m_ctes.emplace_back(cte.first, cteColumns);
    }
    QString sql;
    if (q.selects.size() == 1) {
        sql = select(*q.selects[0], parent, columns, &q.orderBy, false);
    } else {
        for (size_t i = 0; i < q.selects.size(); ++i) {
            std::vector<ServerColumn> branch;
            const QString part = select(*q.selects[i], parent, branch, nullptr, true);
            if (i == 0) {
                columns = branch;
                sql = part;
                continue;
            }
            if (branch.size() != columns.size())
                throw DatabaseError(QStringLiteral("ORA-01789"), QStringLiteral("query block has incorrect number of result columns"));
            for (size_t c = 0; c < columns.size(); ++c) {
                columns[c].size = std::max(columns[c].size, branch[c].size);
                columns[c].nullable = columns[c].nullable || branch[c].nullable;
            }
            const QString& op = q.setOperators[int(i) - 1];
            sql += QLatin1Char(' ') + (op == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : op) + QLatin1Char(' ') + part;
        }
        if (!q.orderBy.empty())
            sql += QStringLiteral(" ORDER BY ") + orderItems(q.orderBy, nullptr, columns);
    }
    m_ctes.resize(ctesBefore);
    if (!with.isEmpty())
        sql = QStringLiteral("WITH ") + with.join(QStringLiteral(", ")) + QLatin1Char(' ') + sql;
    return sql;
}

OracleTranslator::Source OracleTranslator::source(const SqlFromItem& item)
{
    Source s;
    if (item.subquery) {
        s.alias = item.alias;
        s.emitAlias = item.alias.isEmpty() ? QStringLiteral("$v%1").arg(++m_aliasCounter) : item.alias;
        s.fromSql = QLatin1Char('(') + query(*item.subquery, nullptr, s.columns) + QStringLiteral(") AS ") + quoted(s.emitAlias);
        return s;
    }
    const QString bare = item.table.last();
    s.alias = item.alias.isEmpty() ? bare : item.alias;
    s.emitAlias = s.alias;
    if (item.table.size() == 1) {
        for (auto it = m_ctes.rbegin(); it != m_ctes.rend(); ++it) {
            if (it->first == bare) {
                s.columns = it->second;
                s.fromSql = quoted(bare) + QStringLiteral(" AS ") + quoted(s.emitAlias);
                return s;
            }
        }
    }
    if (bare == QLatin1String("DUAL") && (item.table.size() == 1 || item.table[0] == QLatin1String("SYS"))) {
        ServerColumn dummy = Forms::typed(Text, 1);
        dummy.name = QStringLiteral("DUMMY");
        s.columns.push_back(dummy);
        s.fromSql = QStringLiteral("(SELECT 'X' AS \"DUMMY\") AS ") + quoted(s.emitAlias);
        return s;
    }
    const OracleCatalog::Table* table = item.table.size() <= 2 ? m_catalog.find(item.table) : nullptr;
    if (!table)
        throw DatabaseError(QStringLiteral("ORA-00942"), QStringLiteral("table or view does not exist: %1").arg(item.table.join(QLatin1Char('.'))));
    m_usesServer = true;
    s.table = QStringList{table->schema, table->name};
    s.columns = table->columns;
    s.fromSql = table->storageSql + QStringLiteral(" AS ") + quoted(s.emitAlias);
    return s;
}

const OracleTranslator::Source* OracleTranslator::resolveSource(const SqlExpr& e, const Scope& scope, int* columnIndex) const
{
    const QStringList& parts = e.parts;
    const QString& name = parts.last();
    const Source* found = nullptr;
    for (const Source& s : scope.sources) {
        bool qualifierMatches = parts.size() == 1;
        if (parts.size() == 2)
            qualifierMatches = s.alias == parts[0];
        else if (parts.size() == 3)
            qualifierMatches = s.table == parts.mid(0, 2) && s.alias == parts[1];
        if (!qualifierMatches)
            continue;
        for (size_t c = 0; c < s.columns.size(); ++c) {
            if (s.columns[c].name != name)
                continue;
            if (found)
                throw DatabaseError(QStringLiteral("ORA-00918"), QStringLiteral("column ambiguously defined: %1").arg(name));
            found = &s;
            *columnIndex = int(c);
        }
        if (parts.size() > 1 && !found)
            invalidIdentifier(QLatin1Char('"') + parts.join(QStringLiteral("\".\"")) + QLatin1Char('"'));
    }
    if (found || !scope.parent)
        return found;
    return resolveSource(e, *scope.parent, columnIndex);
}

int OracleTranslator::sourceIndex(const SqlExpr& column, const Scope& scope) const
{
    int c = 0;
    const Source* s = resolveSource(column, scope, &c);
    if (!s)
        return -1;
    for (size_t i = 0; i < scope.sources.size(); ++i) {
        if (&scope.sources[i] == s)
            return int(i);
    }
    return -2; // a column of an enclosing query
}

void OracleTranslator::outerMarkedSources(const SqlExpr& e, const Scope& scope, std::vector<int>& found) const
{
    if (e.kind == SqlExpr::Kind::Column && e.outerMark) {
        const int i = sourceIndex(e, scope);
        if (i == -2)
            throw DatabaseError(QStringLiteral("ORA-01705"), QStringLiteral("an outer join cannot be specified on a correlation column"));
        if (i < 0)
            invalidIdentifier(e.parts.join(QLatin1Char('.')));
        if (std::find(found.begin(), found.end(), i) == found.end())
            found.push_back(i);
    }
    for (const SqlExprPtr& a : e.args)
        outerMarkedSources(*a, scope, found);
}

void OracleTranslator::referencedSources(const SqlExpr& e, const Scope& scope, std::vector<int>& found) const
{
    if (e.kind == SqlExpr::Kind::Column) {
        const int i = sourceIndex(e, scope);
        if (i >= 0 && std::find(found.begin(), found.end(), i) == found.end())
            found.push_back(i);
    }
    for (const SqlExprPtr& a : e.args)
        referencedSources(*a, scope, found);
}

bool OracleTranslator::rownumLimit(const SqlExpr& c, const Scope& scope, QString& limit)
{
    if (c.kind != SqlExpr::Kind::Binary || c.args.size() != 2)
        return false;
    const bool left = isRownum(*c.args[0]);
    const bool right = isRownum(*c.args[1]);
    if (left == right)
        return false;
    for (const Source& s : scope.sources) {
        for (const ServerColumn& col : s.columns) {
            if (col.name == QLatin1String("ROWNUM"))
                return false; // a real column of that name
        }
    }
    QString op = c.text;
    if (right) { // n >= ROWNUM reads as ROWNUM <= n
        if (op == QLatin1String(">="))
            op = QStringLiteral("<=");
        else if (op == QLatin1String(">"))
            op = QStringLiteral("<");
        else if (op != QLatin1String("="))
            op = QString();
    }
    const SqlExpr& bound = *c.args[left ? 1 : 0];
    if (bound.kind != SqlExpr::Kind::Number && bound.kind != SqlExpr::Kind::Bind)
        unsupported(QStringLiteral("ROWNUM compared with anything but a number or a parameter"));
    const QString n = expr(bound, scope).sql;
    if (op == QLatin1String("<="))
        limit = m_forms.greater(QStringLiteral("CAST(%1 AS INTEGER)").arg(n), QStringLiteral("0"));
    else if (op == QLatin1String("<"))
        limit = m_forms.greater(QStringLiteral("CAST(%1 AS INTEGER) - 1").arg(m_forms.call(OracleFunctions::Id::Ceil, {n})), QStringLiteral("0"));
    else if (op == QLatin1String("="))
        limit = QStringLiteral("CASE WHEN %1 = 1 THEN 1 ELSE 0 END").arg(n); // ROWNUM = n > 1 is never true
    else
        unsupported(QStringLiteral("ROWNUM %1 n").arg(c.text));
    return true;
}

QString OracleTranslator::fromClause(const SqlSelect& s, Scope& scope, QStringList& rest, QString& limit)
{
    bool ansi = false;
    for (size_t i = 0; i < s.from.size(); ++i) {
        scope.sources.push_back(source(s.from[i]));
        switch (s.from[i].join) {
        case SqlFromItem::Join::Left: scope.sources[i].outer = true; break;
        case SqlFromItem::Join::Right:
            for (size_t k = 0; k < i; ++k)
                scope.sources[k].outer = true;
            break;
        case SqlFromItem::Join::Full:
            for (size_t k = 0; k <= i; ++k)
                scope.sources[k].outer = true;
            break;
        default: break;
        }
        ansi = ansi || (s.from[i].join != SqlFromItem::Join::First && s.from[i].join != SqlFromItem::Join::Comma);
    }

    // WHERE conditions: ROWNUM limits, outer-join conditions (moved into the join) and the rest.
    std::vector<const SqlExpr*> conditions;
    flattenAnd(s.where.get(), conditions);
    std::vector<std::vector<const SqlExpr*>> joinConditions(scope.sources.size());
    std::vector<bool> outerJoined(scope.sources.size(), false);
    for (const SqlExpr* c : conditions) {
        if (rownumLimit(*c, scope, limit))
            continue;
        std::vector<int> marked;
        outerMarkedSources(*c, scope, marked);
        if (marked.empty()) {
            rest << expr(*c, scope).sql;
            continue;
        }
        if (marked.size() > 1)
            throw DatabaseError(QStringLiteral("ORA-01468"), QStringLiteral("a predicate may reference only one outer-joined table"));
        if (ansi)
            throw DatabaseError(QStringLiteral("ORA-25156"), QStringLiteral("old style outer join (+) cannot be used with ANSI joins"));
        joinConditions[size_t(marked[0])].push_back(c);
        outerJoined[size_t(marked[0])] = true;
        scope.sources[size_t(marked[0])].outer = true;
    }

    QString from;
    if (ansi || std::none_of(outerJoined.begin(), outerJoined.end(), [](bool b) { return b; })) {
        static const char* const joins[] = {"", ", ", " JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
        for (size_t i = 0; i < s.from.size(); ++i) {
            from += QLatin1String(joins[int(s.from[i].join)]) + scope.sources[i].fromSql;
            if (s.from[i].on)
                from += QStringLiteral(" ON ") + expr(*s.from[i].on, scope).sql;
        }
        return from;
    }

    // Old-style outer joins: the inner sources first, then each optional source as a LEFT JOIN
    // once every optional source its conditions read has been joined.
    std::vector<size_t> pending;
    const QString innerJoin = m_forms.innerJoin();
    for (size_t i = 0; i < scope.sources.size(); ++i) {
        if (!outerJoined[i])
            from += (from.isEmpty() ? QString() : innerJoin) + scope.sources[i].fromSql;
        else
            pending.push_back(i);
    }
    if (from.isEmpty())
        throw DatabaseError(QStringLiteral("ORA-01416"), QStringLiteral("two tables cannot be outer-joined to each other"));
    std::vector<bool> joined(scope.sources.size(), false);
    while (!pending.empty()) {
        auto ready = pending.end();
        for (auto it = pending.begin(); it != pending.end() && ready == pending.end(); ++it) {
            std::vector<int> needs;
            for (const SqlExpr* c : joinConditions[*it])
                referencedSources(*c, scope, needs);
            const bool free = std::all_of(needs.begin(), needs.end(), [&](int n) {
                return size_t(n) == *it || !outerJoined[size_t(n)] || joined[size_t(n)];
            });
            if (free)
                ready = it;
        }
        if (ready == pending.end())
            throw DatabaseError(QStringLiteral("ORA-01416"), QStringLiteral("two tables cannot be outer-joined to each other"));
        QStringList on;
        for (const SqlExpr* c : joinConditions[*ready])
            on << expr(*c, scope).sql;
        from += QStringLiteral(" LEFT JOIN ") + scope.sources[*ready].fromSql + QStringLiteral(" ON ")
            + on.join(QStringLiteral(" AND "));
        joined[*ready] = true;
        pending.erase(ready);
    }
    return from;
}

QString OracleTranslator::select(const SqlSelect& s, const Scope* parent, std::vector<ServerColumn>& columns,
                                 const std::vector<SqlOrderItem>* orderBy, bool wrapLimit)
{
    Scope scope;
    scope.parent = parent;
    QStringList where;
    QString limit;
    const QString from = fromClause(s, scope, where, limit);

    QStringList items;
    auto addColumn = [&](const QString& sql, ServerColumn type, const QString& name) {
        type.name = name;
        items << sql + QStringLiteral(" AS ") + quoted(name);
        columns.push_back(type);
    };
    for (const SqlSelectItem& item : s.items) {
        if (item.expr->kind == SqlExpr::Kind::Star) {
            bool matched = false;
            for (const Source& src : scope.sources) {
                const QStringList& q = item.expr->parts;
                if (!q.isEmpty() && !(q.size() == 1 && src.alias == q[0]) && !(q.size() == 2 && src.table == q))
                    continue;
                matched = true;
                for (const ServerColumn& c : src.columns) {
                    ServerColumn t = c;
                    t.nullable = t.nullable || src.outer;
                    addColumn(quoted(src.emitAlias) + QLatin1Char('.') + quoted(c.name), t, c.name);
                }
            }
            if (!matched)
                invalidIdentifier(item.expr->parts.join(QLatin1Char('.')));
            continue;
        }
        const Emitted e = expr(*item.expr, scope);
        addColumn(binaryOrder(e), e.type, item.alias.isEmpty() ? derivedName(*item.expr) : item.alias);
    }

    QString sql = QStringLiteral("SELECT ") + (s.distinct ? QStringLiteral("DISTINCT ") : QString())
        + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!s.groupBy.empty()) {
        QStringList group;
        for (const SqlExprPtr& g : s.groupBy)
            group << expr(*g, scope).sql;
        sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    }
    if (s.having) {
        if (s.groupBy.empty() && !m_forms.havingMakesOneGroup()
            && std::none_of(s.items.begin(), s.items.end(), [](const SqlSelectItem& i) { return hasAggregate(*i.expr); }))
            unsupported(QStringLiteral("HAVING without GROUP BY in a query with no aggregate among its values"));
        sql += QStringLiteral(" HAVING ") + expr(*s.having, scope).sql;
    }
    if (orderBy && !orderBy->empty())
        sql += QStringLiteral(" ORDER BY ") + orderItems(*orderBy, &scope, columns);
    if (!limit.isEmpty()) {
        // Oracle numbers rows before it groups them; a LIMIT would count groups instead.
        if (s.distinct || !s.groupBy.empty() || s.having
            || std::any_of(s.items.begin(), s.items.end(), [](const SqlSelectItem& i) { return hasAggregate(*i.expr); }))
            unsupported(QStringLiteral("ROWNUM in a grouped or DISTINCT query; filter ROWNUM in an inner query"));
        sql += QStringLiteral(" LIMIT ") + limit;
        if (wrapLimit)
            sql = QStringLiteral("SELECT * FROM (") + sql + QLatin1Char(')');
    }
    return sql;
}

QString OracleTranslator::orderItems(const std::vector<SqlOrderItem>& items, const Scope* scope,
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

QString OracleTranslator::binaryOrder(const Emitted& e) const
{
    // A bare null has no type yet: a collation would make it text where a union needs a number.
    if (e.sql == QLatin1String("NULL"))
        return e.sql;
    return m_forms.binaryOrder(e.sql, e.type.kind);
}

OracleTranslator::Emitted OracleTranslator::column(const SqlExpr& e, const Scope& scope)
{
    int index = 0;
    if (const Source* s = resolveSource(e, scope, &index)) {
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
            unsupported(QStringLiteral("ROWNUM outside a WHERE condition of the form ROWNUM <= n"));
        if (name == QLatin1String("LEVEL"))
            unsupported(QStringLiteral("CONNECT BY (LEVEL)"));
        if (name == QLatin1String("ROWID")) {
            if (scope.sources.size() == 1 && !scope.sources[0].table.isEmpty())
                return {m_forms.rowid(quoted(scope.sources[0].emitAlias)), Forms::typed(Text, 18)};
            unsupported(QStringLiteral("ROWID outside a query of one table"));
        }
    }
    // A server function without arguments may be written without parentheses.
    const OracleFunctions::Function* f = OracleFunctions::find(name);
    if (f && f->server && f->called.lowest == 0) {
        m_usesServer = true;
        return callOf(f->id, {});
    }
    invalidIdentifier(e.parts.size() == 1 ? quoted(name) : name);
}

OracleTranslator::Emitted OracleTranslator::concat(const SqlExpr& e, const Scope& scope)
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

OracleTranslator::Emitted OracleTranslator::binary(const SqlExpr& e, const Scope& scope)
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
OracleTranslator::Emitted OracleTranslator::chain(const SqlExpr& e, const Scope& scope)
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

OracleTranslator::Emitted OracleTranslator::arithmetic(const QString& op, const Emitted& a, const Emitted& b) const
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
OracleTranslator::Emitted OracleTranslator::expr(const SqlExpr& e, const Scope& scope)
{
    switch (e.kind) {
    case SqlExpr::Kind::Null:
    case SqlExpr::Kind::Number:
    case SqlExpr::Kind::String:
    case SqlExpr::Kind::DateLiteral:
    case SqlExpr::Kind::Bind: return value(e);
    case SqlExpr::Kind::Column: return column(e, scope);
    case SqlExpr::Kind::Star: unsupported(QStringLiteral("\"*\" in this position"));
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
    unsupported(QStringLiteral("this expression"));
}

OracleTranslator::Emitted OracleTranslator::value(const SqlExpr& e)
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
    case SqlExpr::Kind::Bind: return {bind(e.text), Forms::typed(Text, 4000)};
    default: break;
    }
    return {QStringLiteral("NULL"), Forms::typed(Text, 0)};
}

OracleTranslator::Emitted OracleTranslator::unary(const SqlExpr& e, const Scope& scope)
{
    const Emitted a = expr(*e.args[0], scope);
    if (e.text == QLatin1String("NOT"))
        return {QStringLiteral("(NOT ") + a.sql + QLatin1Char(')'), Forms::typed(Number)};
    if (e.text == QLatin1String("-"))
        return {QStringLiteral("(-") + a.sql + QLatin1Char(')'), Forms::typed(Number)};
    return a;
}

OracleTranslator::Emitted OracleTranslator::caseOf(const SqlExpr& e, const Scope& scope)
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

OracleTranslator::Emitted OracleTranslator::inList(const SqlExpr& e, const Scope& scope)
{
    QStringList list;
    for (size_t i = 1; i < e.args.size(); ++i)
        list << expr(*e.args[i], scope).sql;
    return {QLatin1Char('(') + expr(*e.args[0], scope).sql + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                + list.join(QStringLiteral(", ")) + QStringLiteral("))"),
            Forms::typed(Number)};
}

// A subquery as a value, or as the list of IN: it gives one column.
OracleTranslator::Emitted OracleTranslator::subquery(const SqlExpr& e, const Scope& scope)
{
    std::vector<ServerColumn> cols;
    const QString left = e.kind == SqlExpr::Kind::InQuery ? expr(*e.args[0], scope).sql : QString();
    const QString q = query(*e.query, &scope, cols);
    if (cols.size() != 1)
        throw DatabaseError(QStringLiteral("ORA-00913"), QStringLiteral("too many values"));
    if (e.kind == SqlExpr::Kind::InQuery)
        return {QLatin1Char('(') + left + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + q + QStringLiteral("))"),
                Forms::typed(Number)};
    ServerColumn type = cols[0];
    type.nullable = true;
    return {QLatin1Char('(') + q + QLatin1Char(')'), type};
}

OracleTranslator::Emitted OracleTranslator::between(const SqlExpr& e, const Scope& scope)
{
    return {QLatin1Char('(') + expr(*e.args[0], scope).sql + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
                + expr(*e.args[1], scope).sql + QStringLiteral(" AND ") + expr(*e.args[2], scope).sql + QLatin1Char(')'),
            Forms::typed(Number)};
}

OracleTranslator::Emitted OracleTranslator::isNull(const SqlExpr& e, const Scope& scope)
{
    return {QLatin1Char('(') + expr(*e.args[0], scope).sql + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
            Forms::typed(Number)};
}

OracleTranslator::Emitted OracleTranslator::like(const SqlExpr& e, const Scope& scope)
{
    const Emitted value = expr(*e.args[0], scope);
    const QString pattern = expr(*e.args[1], scope).sql;
    const QString escape = e.args.size() > 2 ? expr(*e.args[2], scope).sql : QString();
    return {m_forms.like(value.sql, value.type.kind, pattern, escape, e.negated), Forms::typed(Number)};
}

OracleTranslator::Emitted OracleTranslator::exists(const SqlExpr& e, const Scope& scope)
{
    std::vector<ServerColumn> cols;
    return {QStringLiteral("EXISTS (") + query(*e.query, &scope, cols) + QLatin1Char(')'), Forms::typed(Number)};
}

OracleTranslator::Emitted OracleTranslator::function(const SqlExpr& e, const Scope& scope)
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
        invalidIdentifier(c.name);
    if (isAggregate(c.name) || isRanking(c.name))
        return aggregate(c, scope);
    if (e.hasOver)
        unsupported(QStringLiteral("%1 as an analytic function").arg(c.name));
    if (e.distinct || e.starArg)
        Forms::wrongArgumentCount(c);
    if (const Forms::Form translate = Forms::form(c.name))
        return translate(c);
    if (f)
        return Forms::tableCall(c, *f);
    invalidIdentifier(quoted(c.name));
}

// Aggregates and ranking functions keep their SQLite spelling, with DISTINCT, "*" and OVER (...).
OracleTranslator::Emitted OracleTranslator::callOf(OracleFunctions::Id id, const QStringList& args) const
{
    return Forms::callOf(m_forms, id, args);
}

OracleTranslator::Emitted OracleTranslator::aggregate(const Call& c, const Scope& scope)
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

