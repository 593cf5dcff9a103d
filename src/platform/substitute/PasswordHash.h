#pragma once

#include <QString>

// Salted PBKDF2-HMAC-SHA256 hashes for the substitute server's logins and role password,
// stored as "pbkdf2-sha256$iterations$salt$hash" (hex).
class PasswordHash
{
public:
    static QString make(const QString& password);
    static bool verify(const QString& password, const QString& stored);
};
