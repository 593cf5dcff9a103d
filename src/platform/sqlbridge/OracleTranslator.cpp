#include "OracleTranslator.h"

#include "DatabaseError.h"
#include "OracleExpressions.h"
#include "ServerForms.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

using Forms = OracleFunctionForms;

QString quoted(const QString& name)
{
    return OracleExpressions::quoted(name);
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

bool hasAggregate(const SqlExpr& e)
{
    if (e.kind == SqlExpr::Kind::Function && !e.hasOver && e.parts.size() == 1 && OracleExpressions::isAggregate(e.parts[0]))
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
    , m_expressions(std::make_unique<OracleExpressions>(*this, forms))
{
}

OracleTranslator::~OracleTranslator() = default;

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
    t.usesServerObjects = m_usesServer || m_expressions->usesServerObjects();
    return t;
}

OracleTranslator::Translation OracleTranslator::translateValues(const std::vector<SqlExprPtr>& values)
{
    Scope scope;
    Translation t;
    QStringList items;
    for (const SqlExprPtr& v : values) {
        Emitted e = m_expressions->expr(*v, scope);
        items << e.sql;
        t.columns.push_back(e.type);
    }
    t.sql = QStringLiteral("SELECT ") + (items.isEmpty() ? QStringLiteral("NULL") : items.join(QStringLiteral(", ")));
    t.bindNames = m_binds;
    t.usesServerObjects = m_usesServer || m_expressions->usesServerObjects();
    return t;
}

OracleTranslator::Translation OracleTranslator::translateCall(const SqlCall& c)
{
    Scope scope;
    QStringList args;
    for (const SqlExprPtr& a : c.args)
        args << m_expressions->expr(*a, scope).sql;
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
            sql += QStringLiteral(" ORDER BY ") + m_expressions->orderItems(q.orderBy, nullptr, columns);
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
        ServerColumn dummy = Forms::typed(ServerColumn::Kind::Text, 1);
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
    const QString n = m_expressions->expr(bound, scope).sql;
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
            rest << m_expressions->expr(*c, scope).sql;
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
                from += QStringLiteral(" ON ") + m_expressions->expr(*s.from[i].on, scope).sql;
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
            on << m_expressions->expr(*c, scope).sql;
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
        const Emitted e = m_expressions->expr(*item.expr, scope);
        addColumn(m_expressions->binaryOrder(e), e.type, item.alias.isEmpty() ? derivedName(*item.expr) : item.alias);
    }

    QString sql = QStringLiteral("SELECT ") + (s.distinct ? QStringLiteral("DISTINCT ") : QString())
        + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!s.groupBy.empty()) {
        QStringList group;
        for (const SqlExprPtr& g : s.groupBy)
            group << m_expressions->expr(*g, scope).sql;
        sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    }
    if (s.having) {
        if (s.groupBy.empty() && !m_forms.havingMakesOneGroup()
            && std::none_of(s.items.begin(), s.items.end(), [](const SqlSelectItem& i) { return hasAggregate(*i.expr); }))
            unsupported(QStringLiteral("HAVING without GROUP BY in a query with no aggregate among its values"));
        sql += QStringLiteral(" HAVING ") + m_expressions->expr(*s.having, scope).sql;
    }
    if (orderBy && !orderBy->empty())
        sql += QStringLiteral(" ORDER BY ") + m_expressions->orderItems(*orderBy, &scope, columns);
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
