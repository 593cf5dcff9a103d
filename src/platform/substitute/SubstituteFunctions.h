#pragma once

#include <memory>

class SqliteDatabase;
struct SessionState;

// Installs on a session's SQLite handle the functions translated statements call: Oracle's
// built-ins the substitute emulates (concatenation, TO_CHAR, TO_DATE, date arithmetic, a
// case-sensitive LIKE, ...) and the ERP's server functions, which read the session's state.
class SubstituteFunctions
{
public:
    static void install(SqliteDatabase& db, std::shared_ptr<SessionState> state);
};
