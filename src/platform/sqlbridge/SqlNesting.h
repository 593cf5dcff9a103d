#pragma once

#include "DatabaseError.h"

// How deep a statement may nest for the statement bridge. The parser, the translators and the
// tree's own destructor all recurse once or a few times per level, so a statement nested deeper
// than the thread's stack holds would end the process: a search statement is outside text, and
// the module runs on threads of 1 MB (the default of a Windows program's threads). Every level
// counts: a parenthesis, an operand of a chain of AND, OR or arithmetic (the tree holds the
// chain as nested pairs), a function's argument, a CASE, a sign, a NOT, a subquery.
//
// Past the limit the statement fails with Oracle's own error for an expression too deep to
// parse, ORA-03095, which names the maximum. Queries nested in queries cost the translator far
// more stack per level than expressions, and have a lower limit of their own, with Oracle's
// error for it, ORA-01778.
class SqlNesting
{
public:
    // The deepest statement the bridge takes parses, translates for SQLite and for PostgreSQL,
    // runs on the substitute and is freed within half of 1 MB of stack in every build here,
    // those with the address sanitizer included, whose frames are the largest: the parser takes
    // about 1.3 KB a level in the Debug build, 3 KB in it with the sanitizer (GCC), 4.5 KB in the
    // fuzzers' build (clang, optimised, sanitizer and coverage). That leaves the rest to the
    // caller's frames. Measured with bench/bench_nesting_stack and `ulimit -s` on the fuzzers.
    static constexpr int Limit = 100;
    // Queries, the statement's own counted, each inside the one before: a query level costs the
    // translator up to 16 KB with the address sanitizer.
    static constexpr int QueryLimit = 16;

    static DatabaseError tooDeep();
    static DatabaseError tooManyQueries();
    // Throws tooDeep() when a level lies past the limit.
    static void check(int level);

    // One level more of a recursive descent for as long as it lives: an expression's, or a
    // query's (which is also one of the expression's).
    class Level
    {
    public:
        enum Kind { Expression, Query };
        explicit Level(int& depth, Kind kind = Expression);
        ~Level();
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        int& m_depth;
    };
};
