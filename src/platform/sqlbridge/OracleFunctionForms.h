#pragma once

#include "OracleFunctions.h"
#include "ServerColumn.h"
#include "SqlAst.h"

#include <QStringList>
#include <vector>

class ServerForms;

// The functions of a statement that Oracle writes its own way (NVL, NVL2, COALESCE, DECODE,
// TO_CHAR, TO_DATE, TRUNC, ROUND, TRIM and its kin) and plain calls of the shared table's
// functions, once the translator has written their arguments: each checks its argument count
// as Oracle does, works out the result's type, and has the server's forms write the call.
class OracleFunctionForms
{
public:
    // An expression written for the server, with its type as Oracle describes it.
    struct Emitted
    {
        QString sql;
        ServerColumn type;
    };
    // A function call whose arguments are written.
    struct Call
    {
        const ServerForms& forms;
        const SqlExpr& e;
        QString name; // parts joined by '.'
        std::vector<Emitted> args;
        QStringList sql; // the arguments' text
        int count() const { return int(args.size()); }
    };
    // A function Oracle writes differently from a plain call of one function of the server.
    using Form = Emitted (*)(const Call& c);

    // The form of a function by its name, or nullptr.
    static Form form(const QString& name);
    // A plain call of the server's function of a row of the table.
    static Emitted tableCall(const Call& c, const OracleFunctions::Function& f);
    static Emitted callOf(const ServerForms& forms, OracleFunctions::Id id, const QStringList& args);
    static void needs(const Call& c, int lowest, int highest);
    [[noreturn]] static void wrongArgumentCount(const Call& c);

    static ServerColumn typed(ServerColumn::Kind kind, int size = 0);
    // The length of a value made text: numbers and dates as Oracle writes them.
    static int textSize(const ServerColumn& c);

private:
    static constexpr ServerColumn::Kind Number = ServerColumn::Kind::Number;
    static constexpr ServerColumn::Kind Text = ServerColumn::Kind::Text;
    static constexpr ServerColumn::Kind Date = ServerColumn::Kind::Date;

    static Emitted nvl(const Call& c);
    static Emitted nvl2(const Call& c);
    static Emitted coalesce(const Call& c);
    static Emitted decode(const Call& c);
    static Emitted toChar(const Call& c);
    static Emitted toDate(const Call& c);
    static Emitted trunc(const Call& c);
    static Emitted round(const Call& c);
    static Emitted trim(const Call& c);
    static ServerColumn firstNonNullType(const Call& c, size_t from, size_t step);
    static ServerColumn widestText(const Call& c, ServerColumn type, size_t from, size_t step);
};
