#include "PostgresForms.h"

namespace {

QString fn(const char* name, const QStringList& args)
{
    return QLatin1String(name) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString numeric(const QString& sql)
{
    return QStringLiteral("CAST(%1 AS numeric)").arg(sql);
}

QString integer(const QString& sql)
{
    return QStringLiteral("CAST(%1 AS integer)").arg(sql);
}

QString text(const QString& sql)
{
    return QStringLiteral("CAST(%1 AS text)").arg(sql);
}

QString argOr(const QStringList& args, int i, const QString& fallback)
{
    return i < args.size() ? args[i] : fallback;
}

// Oracle has no empty text: a function whose text result is empty gives null.
QString nonEmpty(const QString& sql)
{
    return QStringLiteral("NULLIF(%1, '')").arg(sql);
}

// GREATEST and LEAST are null in Oracle when any argument is; PostgreSQL's skip nulls.
QString nullIfAnyNull(const char* name, const QStringList& args)
{
    QStringList tests;
    for (const QString& a : args)
        tests << a + QStringLiteral(" IS NULL");
    return QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(tests.join(QStringLiteral(" OR ")), fn(name, args));
}

} // namespace

QString PostgresForms::quoted(const QString& identifier)
{
    QString n = identifier;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString PostgresForms::serverName(const QStringList& oracleParts)
{
    if (oracleParts.size() < 2)
        return quoted(oracleParts.value(0));
    return quoted(oracleParts.first()) + QLatin1Char('.') + quoted(oracleParts.mid(1).join(QLatin1Char('.')));
}

QString PostgresForms::numberText(const QString& number)
{
    return QStringLiteral("oracle_bridge.number_text(%1)").arg(numeric(number));
}

QString PostgresForms::dateText(const QString& date)
{
    return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(date);
}

const PostgresForms& PostgresForms::instance()
{
    static const PostgresForms forms;
    return forms;
}

QString PostgresForms::call(OracleFunctions::Id id, const QStringList& a) const
{
    using Id = OracleFunctions::Id;
    switch (id) {
    case Id::Like: break; // an operator: the translator writes it
    case Id::Concat: return nonEmpty(fn("concat", a));
    case Id::ToCharNumber:
        return a[1] == QLatin1String("NULL") ? numberText(a[0]) : QStringLiteral("oracle_bridge.to_char_number(%1, %2)").arg(numeric(a[0]), a[1]);
    case Id::ToCharDate:
        return a[1] == QLatin1String("NULL") ? dateText(a[0]) : QStringLiteral("to_char(%1, %2)").arg(a[0], a[1]);
    case Id::ToChar: return text(a[0]);
    case Id::ToNumber: return numeric(a[0]);
    case Id::ToDate:
        return QStringLiteral("CAST(to_timestamp(%1, %2) AS timestamp(0))")
            .arg(text(a[0]), a[1] == QLatin1String("NULL") ? QStringLiteral("'DD/MM/YYYY'") : a[1]);
    case Id::TruncDate:
        return a[1] == QLatin1String("NULL") ? QStringLiteral("date_trunc('day', %1)").arg(a[0])
                                             : QStringLiteral("CAST(oracle.trunc(CAST(%1 AS timestamp), %2) AS timestamp)").arg(a[0], a[1]);
    case Id::TruncNumber:
        return QStringLiteral("trunc(%1, COALESCE(%2, 0))").arg(numeric(a[0]), integer(a[1]));
    case Id::Upper: return fn("upper", a);
    case Id::Lower: return fn("lower", a);
    case Id::Substr:
        return nonEmpty(a.size() == 2 ? QStringLiteral("oracle.substr(%1, %2)").arg(text(a[0]), numeric(a[1]))
                                      : QStringLiteral("oracle.substr(%1, %2, %3)").arg(text(a[0]), numeric(a[1]), numeric(a[2])));
    case Id::Replace:
        // A search text that is null leaves the text as it is; a null replacement removes it.
        return QStringLiteral("CASE WHEN %2 IS NULL THEN %1 ELSE NULLIF(replace(%1, %2, COALESCE(%3, '')), '') END")
            .arg(text(a[0]), text(a[1]), argOr(a, 2, QStringLiteral("NULL")));
    case Id::Lpad:
    case Id::Rpad: {
        QStringList args{text(a[0]), integer(a[1])};
        if (a.size() == 3)
            args << text(a[2]);
        return nonEmpty(fn(id == Id::Lpad ? "lpad" : "rpad", args));
    }
    case Id::Mod: return QStringLiteral("CASE WHEN %2 = 0 THEN %1 ELSE mod(%1, %2) END").arg(numeric(a[0]), numeric(a[1]));
    case Id::Floor: return fn("floor", a);
    case Id::Ceil: return fn("ceil", a);
    case Id::Div: return QStringLiteral("(%1 / %2)").arg(numeric(a[0]), a[1]);
    case Id::DateAdd: return QStringLiteral("(%1 + %2 * INTERVAL '1 day')").arg(a[0], numeric(a[1]));
    case Id::DateDiff: return QStringLiteral("(CAST(EXTRACT(EPOCH FROM (%1 - %2)) AS numeric) / 86400)").arg(a[0], a[1]);
    case Id::Sysdate: return QStringLiteral("date_trunc('second', LOCALTIMESTAMP)");
    case Id::User: return QStringLiteral("CAST(session_user AS text)");
    case Id::Length: return fn("length", {text(a[0])});
    case Id::Instr: return QStringLiteral("strpos(%1, %2)").arg(text(a[0]), text(a[1]));
    case Id::Abs: return fn("abs", a);
    case Id::Sign: return fn("sign", a);
    case Id::Greatest: return nullIfAnyNull("GREATEST", a);
    case Id::Least: return nullIfAnyNull("LEAST", a);
    case Id::GetEmpresa:
    case Id::PermissaoEmpresa:
    case Id::FormataCodRastreabilidade:
    case Id::ReformataCodRastreabilidade:
        return serverName(QString::fromLatin1(OracleFunctions::get(id).oracleName).split(QLatin1Char('.'))) + QLatin1Char('(')
            + a.join(QStringLiteral(", ")) + QLatin1Char(')');
    case Id::Count: break;
    }
    return QString();
}

QString PostgresForms::procedureCall(const QStringList& oracleParts, const QStringList& args) const
{
    return serverName(oracleParts) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString PostgresForms::textLiteral(const QString& text) const
{
    if (text.isEmpty())
        return QStringLiteral("NULL");
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString PostgresForms::dateLiteral(const QString& day) const
{
    return QStringLiteral("TIMESTAMP '%1 00:00:00'").arg(day);
}

QString PostgresForms::textArgument(const QString& sql, ServerColumn::Kind kind) const
{
    switch (kind) {
    case ServerColumn::Kind::Number: return numberText(sql);
    case ServerColumn::Kind::Date: return dateText(sql);
    case ServerColumn::Kind::Text: break;
    }
    return sql;
}

QString PostgresForms::concatOperand(const QString& sql, ServerColumn::Kind kind) const
{
    return textArgument(sql, kind);
}

QString PostgresForms::like(const QString& value, ServerColumn::Kind kind, const QString& pattern, const QString& escape, bool negated) const
{
    return QLatin1Char('(') + textArgument(value, kind) + (negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + pattern
        + QStringLiteral(" ESCAPE ") + (escape.isEmpty() ? QStringLiteral("''") : escape) + QLatin1Char(')');
}

QString PostgresForms::nvl(const QStringList& args) const
{
    return fn("coalesce", args);
}

QString PostgresForms::sameOrBothNull(const QString& a, const QString& b) const
{
    return a + QStringLiteral(" IS NOT DISTINCT FROM ") + b;
}

QString PostgresForms::round(const QString& number, const QString& places) const
{
    return QStringLiteral("round(%1, %2)").arg(numeric(number), integer(places));
}

QString PostgresForms::greater(const QString& a, const QString& b) const
{
    return fn("GREATEST", {a, b});
}

QString PostgresForms::rowid(const QString& quotedAlias) const
{
    return QStringLiteral("CAST(%1.ctid AS text)").arg(quotedAlias);
}

QString PostgresForms::innerJoin() const
{
    return QStringLiteral(" CROSS JOIN ");
}

bool PostgresForms::havingMakesOneGroup() const
{
    return true;
}

QString PostgresForms::binaryOrder(const QString& sql, ServerColumn::Kind kind) const
{
    if (kind != ServerColumn::Kind::Text)
        return sql;
    return QLatin1Char('(') + sql + QStringLiteral(") COLLATE \"C\"");
}
