/*
 * Derives salted password hashes and checks passwords against their stored text form. make() and
 * verify() share pbkdf2(), and the stored text carries the salt and iteration count, so verify()
 * repeats the derivation with the values the hash was made with.
 */
#include "PasswordHash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Changing this affects new hashes alone, since older ones carry their own count.
constexpr int Iterations = 4096;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // PBKDF2 appends the block number, here 1 in four big-endian bytes. One block gives the 32
    // bytes of SHA-256, and no further block is made.
    mac.addData(salt + QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray t = u;
    // Starts at 1 because the first round is done above. Each round hashes the previous result,
    // and all are XORed together.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < t.size(); ++k)
            t[k] = char(t[k] ^ u[k]);
    }
    return t;
}

} // namespace

QString PasswordHash::make(const QString& password)
{
    QByteArray salt(16, '\0');
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray hash = pbkdf2(password.toUtf8(), salt, Iterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool PasswordHash::verify(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    // toInt() gives 0 for text that is not a number, so the next test rejects that too.
    const int iterations = parts[1].toInt();
    if (iterations <= 0)
        return false;
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray actual = pbkdf2(password.toUtf8(), QByteArray::fromHex(parts[2].toLatin1()), iterations);
    // Equal lengths keep the loop below within both arrays.
    if (actual.size() != expected.size())
        return false;
    unsigned char diff = 0; // compare in constant time
    for (int i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}
