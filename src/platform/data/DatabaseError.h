#pragma once

#include <QString>
#include <stdexcept>

// An error reported by the database server or its client layer. The code keeps the server's own
// numbering (ORA-nnnnn) so that callers and hosts can tell errors apart; the message is the
// server's text without the code.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const QString& code, const QString& message);

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    // "CODE: message", as Oracle clients show it.
    QString text() const;
    // The session is gone (the server went down, the network broke, the session was killed):
    // no later statement can run on it.
    bool connectionLost() const;

private:
    QString m_code;
    QString m_message;
};
