#pragma once

#include <QByteArray>
#include <QString>

// A login's password as PostgreSQL keeps it for SCRAM-SHA-256 (RFC 5802, RFC 7677), made on the
// client: "SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>", all in base64. The server
// stores such a text as it is, so ALTER ROLE … PASSWORD never carries the password itself into
// the statement, a log or a view of the server's activity.
class ScramVerifier
{
public:
    static constexpr int Iterations = 4096; // the server's default, scram_iterations

    // With a new random salt of 16 bytes, as the server makes one.
    static QString make(const QString& password);
    static QString make(const QString& password, const QByteArray& salt, int iterations);

    // The bytes the keys are derived from: the password after SASLprep (RFC 4013) as the server
    // and libpq apply it, or its UTF-8 bytes unchanged where they do (ASCII, or text SASLprep
    // prohibits).
    static QByteArray prepared(const QString& password);
};
