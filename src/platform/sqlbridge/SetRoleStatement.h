#pragma once

#include <QString>

// "SET ROLE name [IDENTIFIED BY password]", read by hand rather than tokenised, so that no error
// text can quote the password.
struct SetRoleStatement
{
    QString role;     // as Oracle names it: upper case unless quoted
    QString password; // empty when none was given

    // False for any other statement; throws DatabaseError (ORA-00900) for a malformed SET ROLE.
    static bool read(const QString& sql, SetRoleStatement& out);
};
