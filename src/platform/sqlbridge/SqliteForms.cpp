#include "SqliteForms.h"

#include "DatabaseError.h"

#include <iterator>

namespace {

using Id = OracleFunctions::Id;

// One name per id, in the order of the ids.
constexpr const char* names[] = {
    "like", "ora_concat", "ora_to_char_number", "ora_to_char_date", "ora_to_char", "ora_to_number", "ora_to_date",
    "ora_trunc_date", "ora_trunc_number", "ora_upper", "ora_lower", "ora_substr", "ora_replace", "ora_lpad", "ora_rpad",
    "ora_mod", "ora_floor", "ora_ceil", "ora_div", "ora_date_add", "ora_date_diff", "ora_sysdate", "ora_user",
    // SQLite's own functions
    "length", "instr", "abs", "sign", "max", "min",
    // the ERP's server functions, implemented by the substitute
    "tarvo_get_empresa", "tarvo_permissao_empresa", "tarvo_formata_cod_rastreabilidade", "tarvo_reformata_cod_rastreabilidade",
};
static_assert(std::size(names) == size_t(Id::Count), "one name per id");

QString sqliteCall(const QString& name, const QStringList& args)
{
    return name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString literal(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

const SqliteForms& SqliteForms::instance()
{
    static const SqliteForms forms;
    return forms;
}

const char* SqliteForms::functionName(OracleFunctions::Id id)
{
    return names[size_t(id)];
}

QString SqliteForms::call(OracleFunctions::Id id, const QStringList& args) const
{
    return sqliteCall(QLatin1String(functionName(id)), args);
}

// The substitute's session runs a block's procedures itself, with the arguments evaluated by a
// query of their values.
QString SqliteForms::procedureCall(const QStringList& oracleParts, const QStringList&) const
{
    throw DatabaseError(QStringLiteral("ORA-03001"),
                        QStringLiteral("unimplemented feature: the statement bridge does not handle %1 as SQL").arg(oracleParts.join(QLatin1Char('.'))));
}

QString SqliteForms::textLiteral(const QString& text) const
{
    return literal(text);
}

// Dates are stored as text of their day and time.
QString SqliteForms::dateLiteral(const QString& day) const
{
    return literal(day + QStringLiteral(" 00:00:00"));
}

// The substitute's functions make text of what they get, as Oracle does.
QString SqliteForms::textArgument(const QString& sql, ServerColumn::Kind) const
{
    return sql;
}

// A stored date is text in storage form: "||" writes it in the session's date format.
QString SqliteForms::concatOperand(const QString& sql, ServerColumn::Kind kind) const
{
    if (kind == ServerColumn::Kind::Date)
        return call(Id::ToCharDate, {sql, QStringLiteral("NULL")});
    return sql;
}

// SQLite's LIKE calls the like() the substitute installs, case-sensitive as Oracle's.
QString SqliteForms::like(const QString& value, ServerColumn::Kind, const QString& pattern, const QString& escape, bool negated) const
{
    QString sql = QLatin1Char('(') + value + (negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + pattern;
    if (!escape.isEmpty())
        sql += QStringLiteral(" ESCAPE ") + escape;
    return sql + QLatin1Char(')');
}

QString SqliteForms::nvl(const QStringList& args) const
{
    return sqliteCall(QStringLiteral("ifnull"), args);
}

QString SqliteForms::sameOrBothNull(const QString& a, const QString& b) const
{
    return a + QStringLiteral(" IS ") + b;
}

QString SqliteForms::round(const QString& number, const QString& places) const
{
    return sqliteCall(QStringLiteral("round"), {number, places});
}

QString SqliteForms::greater(const QString& a, const QString& b) const
{
    return sqliteCall(QStringLiteral("max"), {a, b});
}

QString SqliteForms::rowid(const QString& quotedAlias) const
{
    return quotedAlias + QStringLiteral(".rowid");
}

QString SqliteForms::innerJoin() const
{
    return QStringLiteral(", ");
}

bool SqliteForms::havingMakesOneGroup() const
{
    // SQLite counts a query as grouped only by an aggregate among its values.
    return false;
}

// SQLite compares text byte by byte already.
QString SqliteForms::binaryOrder(const QString& sql, ServerColumn::Kind) const
{
    return sql;
}
