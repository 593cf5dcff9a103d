#include "OracleFunctions.h"

#include <iterator>

namespace {

using F = OracleFunctions;
using Id = F::Id;
using Result = F::Result;
constexpr bool Server = true;
constexpr bool BuiltIn = false;
constexpr F::Arguments None = {0, 0};
constexpr F::Arguments One = {1, 1};
constexpr F::Arguments Two = {2, 2};
constexpr F::Arguments Three = {3, 3};
constexpr F::Arguments TwoOrThree = {2, 3};
constexpr F::Arguments Many = {1, 255}; // Oracle's limit for a list of arguments

// One row per id, in the order of the ids.
constexpr F::Function functions[] = {
    // id, server function, Oracle name, called with, result, size
    {Id::Like, BuiltIn, nullptr, None, Result::Number, 0},
    {Id::Concat, BuiltIn, nullptr, None, Result::Text, 0},
    {Id::ToCharNumber, BuiltIn, nullptr, None, Result::Text, 0},
    {Id::ToCharDate, BuiltIn, nullptr, None, Result::Text, 0},
    {Id::ToChar, BuiltIn, nullptr, None, Result::Text, 0},
    {Id::ToNumber, BuiltIn, "TO_NUMBER", One, Result::Number, 0},
    {Id::ToDate, BuiltIn, nullptr, None, Result::Date, 0},
    {Id::TruncDate, BuiltIn, nullptr, None, Result::Date, 0},
    {Id::TruncNumber, BuiltIn, nullptr, None, Result::Number, 0},
    {Id::Upper, BuiltIn, "UPPER", One, Result::FirstArgument, 0},
    {Id::Lower, BuiltIn, "LOWER", One, Result::FirstArgument, 0},
    {Id::Substr, BuiltIn, "SUBSTR", TwoOrThree, Result::FirstArgument, 0},
    {Id::Replace, BuiltIn, "REPLACE", TwoOrThree, Result::FirstArgument, 0},
    {Id::Lpad, BuiltIn, "LPAD", TwoOrThree, Result::Text, 4000},
    {Id::Rpad, BuiltIn, "RPAD", TwoOrThree, Result::Text, 4000},
    {Id::Mod, BuiltIn, "MOD", Two, Result::Number, 4000},
    {Id::Floor, BuiltIn, "FLOOR", One, Result::Number, 4000},
    {Id::Ceil, BuiltIn, "CEIL", One, Result::Number, 4000},
    {Id::Div, BuiltIn, nullptr, None, Result::Number, 0},
    {Id::DateAdd, BuiltIn, nullptr, None, Result::Date, 0},
    {Id::DateDiff, BuiltIn, nullptr, None, Result::Number, 0},
    {Id::Sysdate, BuiltIn, nullptr, None, Result::Date, 0},
    {Id::User, BuiltIn, nullptr, None, Result::Text, 30},
    {Id::Length, BuiltIn, "LENGTH", One, Result::Number, 4000},
    {Id::Instr, BuiltIn, "INSTR", Two, Result::Number, 4000},
    {Id::Abs, BuiltIn, "ABS", One, Result::Number, 4000},
    {Id::Sign, BuiltIn, "SIGN", One, Result::Number, 4000},
    {Id::Greatest, BuiltIn, "GREATEST", Many, Result::FirstArgument, 0},
    {Id::Least, BuiltIn, "LEAST", Many, Result::FirstArgument, 0},
    {Id::GetEmpresa, Server, "TARVO.PKG_TARVO.GET_EMPRESA", None, Result::Number, 0},
    {Id::PermissaoEmpresa, Server, "TARVO.PERMISSAO_EMPRESA", One, Result::Number, 0},
    {Id::FormataCodRastreabilidade, Server, "TARVO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE", Three, Result::Text, 30},
    {Id::ReformataCodRastreabilidade, Server, "TARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", Two, Result::Text, 30},
};

constexpr bool oneRowPerIdInOrder()
{
    if (std::size(functions) != size_t(Id::Count))
        return false;
    for (size_t i = 0; i < std::size(functions); ++i) {
        if (functions[i].id != Id(i))
            return false;
    }
    return true;
}
static_assert(oneRowPerIdInOrder(), "the table holds one row per id, in the order of the ids");

} // namespace

const OracleFunctions::Function& OracleFunctions::get(Id id)
{
    return functions[size_t(id)];
}

const OracleFunctions::Function* OracleFunctions::find(const QString& oracleName)
{
    for (const Function& f : functions) {
        if (f.oracleName && oracleName == QLatin1String(f.oracleName))
            return &f;
    }
    return nullptr;
}
