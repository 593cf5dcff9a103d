#pragma once

#include <QString>

// The functions a translated statement may call, as the bridge knows them whatever the server:
// Oracle's built-ins (TO_CHAR, TO_DATE, SUBSTR, ...), the helpers the translation itself writes
// (concatenation that skips nulls, date arithmetic, division, SYSDATE, USER, the case-sensitive
// LIKE), and the ERP's server functions. A row says which name a statement calls it by, with how
// many arguments, and the type of its result; how each server writes it is its forms' business
// (SqliteForms, PostgresForms), and the substitute implements the SQLite side's bodies.
class OracleFunctions
{
public:
    enum class Id {
        Like, Concat, ToCharNumber, ToCharDate, ToChar, ToNumber, ToDate, TruncDate, TruncNumber,
        Upper, Lower, Substr, Replace, Lpad, Rpad, Mod, Floor, Ceil, Div, DateAdd, DateDiff, Sysdate, User,
        Length, Instr, Abs, Sign, Greatest, Least,
        GetEmpresa, PermissaoEmpresa, FormataCodRastreabilidade, ReformataCodRastreabilidade,
        Count // the number of ids, not a function
    };
    // The type of the result as the translator describes it, where its form does not work it out.
    enum class Result { Number, Text, Date, FirstArgument };

    struct Arguments
    {
        int lowest;
        int highest;
    };

    struct Function
    {
        Id id;
        bool server;            // an ERP server function, which the database role grants
        const char* oracleName; // the name a statement calls it by with the same arguments (parts joined
                                // by '.', upper case); nullptr: only the translator's own forms write it
        Arguments called;       // the counts a statement may pass under that name
        Result result;
        int size;
    };

    static const Function& get(Id id);
    // The row a statement calls by this name, or nullptr.
    static const Function* find(const QString& oracleName);
};
