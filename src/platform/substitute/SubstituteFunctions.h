#pragma once

#include <QVariant>
#include <memory>
#include <vector>

class SqliteDatabase;
struct SessionState;

// The bodies of the functions a statement translated for SQLite calls (SqliteForms names them):
// Oracle's built-ins the substitute emulates (TO_CHAR, TO_DATE, SUBSTR, ...), the helpers the
// translation itself writes (concatenation that skips nulls, date arithmetic, division, SYSDATE,
// USER, and the case-sensitive like() SQLite's LIKE calls), and the ERP's server functions, which
// read the session's state. SQLite's own functions that behave as an Oracle one need no body.
class SubstituteFunctions
{
public:
    // Registers every body on the handle, under the names SqliteForms writes.
    static void install(SqliteDatabase& db, std::shared_ptr<SessionState> state);
};
