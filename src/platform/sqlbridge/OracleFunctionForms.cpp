#include "OracleFunctionForms.h"

#include "DatabaseError.h"
#include "OracleTranslator.h"
#include "ServerForms.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Oracle converts a number to at most 40 characters of text.
constexpr int NumberAsTextSize = 40;
// Dates become text in the session's date format, "DD/MM/YYYY".
constexpr int DateAsTextSize = 10;

QString call(const QString& name, const QStringList& args)
{
    return name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString call(const char* name, const QStringList& args)
{
    return call(QString::fromLatin1(name), args);
}

// The result of a function of the table; "first" is the type of its first argument.
ServerColumn resultType(const OracleFunctions::Function& f, const ServerColumn& first)
{
    switch (f.result) {
    case OracleFunctions::Result::Number: return OracleFunctionForms::typed(ServerColumn::Kind::Number, f.size);
    case OracleFunctions::Result::Text: return OracleFunctionForms::typed(ServerColumn::Kind::Text, f.size);
    case OracleFunctions::Result::Date: return OracleFunctionForms::typed(ServerColumn::Kind::Date, f.size);
    case OracleFunctions::Result::FirstArgument: break;
    }
    return first;
}

// The arguments of text functions, to which Oracle hands a number or a date as text.
bool textArgument(OracleFunctions::Id id, int i)
{
    using Id = OracleFunctions::Id;
    switch (id) {
    case Id::Upper:
    case Id::Lower:
    case Id::Replace:
    case Id::Length:
    case Id::Instr: return true;
    case Id::Substr: return i == 0;
    case Id::Lpad:
    case Id::Rpad: return i != 1;
    default: return false;
    }
}

} // namespace

ServerColumn OracleFunctionForms::typed(ServerColumn::Kind kind, int size)
{
    ServerColumn c;
    c.kind = kind;
    if (kind == Number) {
        c.precision = 0;
        c.scale = ServerColumn::FloatingScale;
    }
    c.size = size;
    return c;
}

int OracleFunctionForms::textSize(const ServerColumn& c)
{
    switch (c.kind) {
    case ServerColumn::Kind::Number: return NumberAsTextSize;
    case ServerColumn::Kind::Date: return DateAsTextSize;
    case ServerColumn::Kind::Text: break;
    }
    return c.size;
}

void OracleFunctionForms::wrongArgumentCount(const Call& c)
{
    throw DatabaseError(QStringLiteral("ORA-00909"), QStringLiteral("invalid number of arguments for %1").arg(c.name));
}

void OracleFunctionForms::needs(const Call& c, int lowest, int highest)
{
    if (c.count() < lowest || c.count() > highest || c.e.starArg)
        wrongArgumentCount(c);
}

OracleFunctionForms::Emitted OracleFunctionForms::callOf(const ServerForms& forms, OracleFunctions::Id id, const QStringList& args)
{
    return {forms.call(id, args), resultType(OracleFunctions::get(id), ServerColumn())};
}

// A plain call of the server's function of a row of the table.
OracleFunctionForms::Emitted OracleFunctionForms::tableCall(const Call& c, const OracleFunctions::Function& f)
{
    needs(c, f.called.lowest, f.called.highest);
    ServerColumn type = resultType(f, c.args.empty() ? ServerColumn() : c.args[0].type);
    type.nullable = true;
    // SQLite's max() and min() of one argument are the aggregates.
    if (c.count() == 1 && (f.id == OracleFunctions::Id::Greatest || f.id == OracleFunctions::Id::Least))
        return {c.sql[0], type};
    // Oracle makes text of a number or a date where a text function wants it.
    QStringList args = c.sql;
    for (int i = 0; i < c.count(); ++i) {
        if (textArgument(f.id, i))
            args[i] = c.forms.textArgument(args[i], c.args[size_t(i)].type.kind);
    }
    return {c.forms.call(f.id, args), type};
}

OracleFunctionForms::Form OracleFunctionForms::form(const QString& name)
{
    static const std::pair<const char*, Form> forms[] = {
        {"NVL", &nvl},         {"NVL2", &nvl2},       {"COALESCE", &coalesce}, {"DECODE", &decode},
        {"TO_CHAR", &toChar},  {"TO_DATE", &toDate},  {"TRUNC", &trunc},       {"ROUND", &round},
        {"TRIM", &trim},       {"LTRIM", &trim},      {"RTRIM", &trim},
    };
    for (const auto& f : forms) {
        if (name == QLatin1String(f.first))
            return f.second;
    }
    return nullptr;
}

// The type of the first argument from "from" on, every "step", that is not a literal null.
ServerColumn OracleFunctionForms::firstNonNullType(const Call& c, size_t from, size_t step)
{
    for (size_t i = from; i < c.args.size(); i += step) {
        if (c.e.args[i]->kind != SqlExpr::Kind::Null)
            return c.args[i].type;
    }
    return typed(Text, 0);
}

// A text result is as long as the longest of those arguments.
ServerColumn OracleFunctionForms::widestText(const Call& c, ServerColumn type, size_t from, size_t step)
{
    if (type.kind == Text) {
        int size = 0;
        for (size_t i = from; i < c.args.size(); i += step)
            size = std::max(size, textSize(c.args[i].type));
        type.size = size;
    }
    type.nullable = true;
    return type;
}

OracleFunctionForms::Emitted OracleFunctionForms::nvl(const Call& c)
{
    needs(c, 2, 2);
    return {c.forms.nvl(c.sql), widestText(c, firstNonNullType(c, 0, 1), 0, 1)};
}

OracleFunctionForms::Emitted OracleFunctionForms::nvl2(const Call& c)
{
    needs(c, 3, 3);
    return {QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(c.sql[0], c.sql[1], c.sql[2]),
            widestText(c, firstNonNullType(c, 1, 1), 1, 1)};
}

OracleFunctionForms::Emitted OracleFunctionForms::coalesce(const Call& c)
{
    needs(c, 1, 255);
    return {c.count() == 1 ? c.sql[0] : call("coalesce", c.sql), widestText(c, firstNonNullType(c, 0, 1), 0, 1)};
}

OracleFunctionForms::Emitted OracleFunctionForms::decode(const Call& c)
{
    const int argc = c.count();
    if (argc < 3)
        wrongArgumentCount(c);
    // Like Oracle, DECODE finds a null search value for a null expression.
    QString text = QStringLiteral("CASE");
    int i = 1;
    for (; i + 1 < argc; i += 2)
        text += QStringLiteral(" WHEN %1 THEN %2").arg(c.forms.sameOrBothNull(c.sql[0], c.sql[i]), c.sql[i + 1]);
    if (i < argc)
        text += QStringLiteral(" ELSE ") + c.sql[i];
    // The result takes the type of the first result that is not null, and the length of the longest.
    std::vector<size_t> results;
    for (int r = 2; r < argc; r += 2)
        results.push_back(size_t(r));
    if (argc % 2 == 0)
        results.push_back(size_t(argc) - 1);
    ServerColumn type = typed(Text, 0);
    for (size_t r : results) {
        if (c.e.args[r]->kind != SqlExpr::Kind::Null) {
            type = c.args[r].type;
            break;
        }
    }
    if (type.kind == Text) {
        type.size = 0;
        for (size_t r : results)
            type.size = std::max(type.size, textSize(c.args[r].type));
    }
    type.nullable = true;
    return {text + QStringLiteral(" END"), type};
}

// TO_CHAR picks the function for the type of its value; a literal mask gives the length.
OracleFunctionForms::Emitted OracleFunctionForms::toChar(const Call& c)
{
    needs(c, 1, 2);
    const ServerColumn& value = c.args[0].type;
    const QString format = c.count() == 2 ? c.sql[1] : QStringLiteral("NULL");
    int size = 0;
    if (c.count() == 2 && c.e.args[1]->kind == SqlExpr::Kind::String) {
        QString mask = c.e.args[1]->text;
        mask.remove(QRegularExpression(QStringLiteral("(?i)fm")));
        size = int(mask.size()) + (value.kind == Number ? 1 : 0);
    } else {
        size = textSize(value);
    }
    ServerColumn type = typed(Text, size);
    type.nullable = true;
    const OracleFunctions::Id id = value.kind == Number ? OracleFunctions::Id::ToCharNumber
        : value.kind == Date                            ? OracleFunctions::Id::ToCharDate
                                                        : OracleFunctions::Id::ToChar;
    return {c.forms.call(id, {c.sql[0], format}), type};
}

OracleFunctionForms::Emitted OracleFunctionForms::toDate(const Call& c)
{
    needs(c, 1, 2);
    return callOf(c.forms, OracleFunctions::Id::ToDate, {c.sql[0], c.count() == 2 ? c.sql[1] : QStringLiteral("NULL")});
}

OracleFunctionForms::Emitted OracleFunctionForms::trunc(const Call& c)
{
    needs(c, 1, 2);
    const QString second = c.count() == 2 ? c.sql[1] : QStringLiteral("NULL");
    if (c.args[0].type.kind == Date)
        return callOf(c.forms, OracleFunctions::Id::TruncDate, {c.sql[0], second});
    return callOf(c.forms, OracleFunctions::Id::TruncNumber, {c.sql[0], second});
}

OracleFunctionForms::Emitted OracleFunctionForms::round(const Call& c)
{
    needs(c, 1, 2);
    if (c.args[0].type.kind == Date)
        OracleTranslator::unsupported(QStringLiteral("ROUND of a date"));
    const QString places = c.count() == 2 ? c.sql[1] : QStringLiteral("0");
    return {c.forms.round(c.sql[0], places), typed(Number)};
}

// TRIM, LTRIM and RTRIM: SQLite's functions of the same name.
OracleFunctionForms::Emitted OracleFunctionForms::trim(const Call& c)
{
    const bool both = c.name == QLatin1String("TRIM");
    needs(c, 1, both ? 1 : 2);
    ServerColumn type = c.args[0].type;
    type.nullable = true;
    // A trimmed text that ends up empty is null, as Oracle has no empty string.
    return {QStringLiteral("nullif(%1, '')").arg(call(c.name.toLower(), c.sql)), type};
}
