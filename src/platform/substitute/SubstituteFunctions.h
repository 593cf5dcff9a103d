#pragma once

#include <QVariant>
#include <memory>
#include <vector>

class SqliteDatabase;
struct SessionState;

// The functions translated statements call, in one table shared by the translator and the
// session: Oracle's built-ins the substitute emulates (TO_CHAR, TO_DATE, SUBSTR, ...), the
// helpers the translation itself writes (concatenation that skips nulls, date arithmetic,
// division, SYSDATE, USER, and the case-sensitive like() SQLite's LIKE calls), SQLite's own
// functions that behave as an Oracle one, and the ERP's server functions, which read the
// session's state. The translator finds a row by the name a statement calls or by its id and
// writes the row's SQLite name; install() registers every row implemented here.
class SubstituteFunctions
{
public:
    enum class Id {
        Like, Concat, ToCharNumber, ToCharDate, ToChar, ToNumber, ToDate, TruncDate, TruncNumber,
        Upper, Lower, Substr, Replace, Lpad, Rpad, Mod, Floor, Ceil, Div, DateAdd, DateDiff, Sysdate, User,
        Length, Instr, Abs, Sign, Greatest, Least,
        GetEmpresa, PermissaoEmpresa, FormataCodRastreabilidade, ReformataCodRastreabilidade,
        Count // the number of ids, not a function
    };
    enum class Origin {
        Substitute, // implemented here: an Oracle built-in or a helper of the translation
        Server,     // implemented here: an ERP server function, which the database role grants
        Sqlite,     // SQLite's own function: nothing to install
    };
    // The type of the result as the translator describes it, where its form does not work it out.
    enum class Result { Number, Text, Date, FirstArgument };

    struct Arguments
    {
        int lowest;
        int highest;
    };
    using Evaluate = QVariant (*)(const std::vector<QVariant>& args, const SessionState& state);

    struct Function
    {
        Id id;
        Origin origin;
        const char* sqliteName;
        Arguments installed; // the counts registered on the handle; {-1, -1}: any, checked by evaluate
        bool deterministic;  // false: reads the session's state
        Evaluate evaluate;   // nullptr for SQLite's own functions
        const char* oracleName; // the name a statement calls it by with the same arguments (parts joined
                                // by '.', upper case); nullptr: only the translator's own forms write it
        Arguments called;       // the counts a statement may pass under that name
        Result result;
        int size;
    };

    static const Function& get(Id id);
    // The row a statement calls by this name, or nullptr.
    static const Function* find(const QString& oracleName);

    static void install(SqliteDatabase& db, std::shared_ptr<SessionState> state);
};
