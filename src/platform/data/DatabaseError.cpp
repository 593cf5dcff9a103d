#include "DatabaseError.h"

static QString join(const QString& code, const QString& message)
{
    return code.isEmpty() ? message : code + QStringLiteral(": ") + message;
}

DatabaseError::DatabaseError(const QString& code, const QString& message)
    : std::runtime_error(join(code, message).toStdString())
    , m_code(code)
    , m_message(message)
{
}

QString DatabaseError::text() const
{
    return join(m_code, m_message);
}

bool DatabaseError::connectionLost() const
{
    static const char* const codes[] = {
        "ORA-00028", // your session has been killed
        "ORA-01012", // not logged on
        "ORA-02396", // exceeded maximum idle time
        "ORA-03113", // end-of-file on communication channel
        "ORA-03114", // not connected to ORACLE
        "ORA-03135", // connection lost contact
        "ORA-12537", // TNS:connection closed
        "ORA-12547", // TNS:lost contact
        "ORA-12570", // TNS:packet reader failure
        "ORA-12571", // TNS:packet writer failure
    };
    for (const char* code : codes) {
        if (m_code == QLatin1String(code))
            return true;
    }
    return false;
}
