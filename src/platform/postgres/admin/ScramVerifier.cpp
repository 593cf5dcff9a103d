#include "ScramVerifier.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QVector>
#include <algorithm>

namespace {

struct Range
{
    uint first;
    uint last;
};

template <size_t N>
bool in(const Range (&table)[N], uint c)
{
    return std::any_of(std::begin(table), std::end(table), [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// RFC 3454 C.1.2: spaces other than U+0020, mapped to it.
const Range nonAsciiSpace[] = {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B}, {0x202F, 0x202F},
                               {0x205F, 0x205F}, {0x3000, 0x3000}};
// B.1: characters commonly mapped to nothing.
const Range mappedToNothing[] = {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806}, {0x180B, 0x180D},
                                 {0x200B, 0x200D}, {0x2060, 0x2060}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}};
// C.1.2 to C.9: what the prepared text may not hold (the non-characters of every plane are
// tested apart).
const Range prohibited[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00A0, 0x00A0}, {0x0340, 0x0341}, {0x06DD, 0x06DD},     {0x070F, 0x070F},
    {0x1680, 0x1680}, {0x180E, 0x180E}, {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x2063},     {0x206A, 0x206F},
    {0x2FF0, 0x2FFB}, {0x3000, 0x3000}, {0xD800, 0xF8FF}, {0xFDD0, 0xFDEF}, {0xFEFF, 0xFEFF},     {0xFFF9, 0xFFFD},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}};

bool isProhibited(uint c)
{
    return in(prohibited, c) || (c & 0xFFFE) == 0xFFFE || QChar::unicodeVersion(c) == QChar::Unicode_Unassigned
        || QChar::unicodeVersion(c) > QChar::Unicode_3_2; // A.1: unassigned in Unicode 3.2
}

bool isRandAL(uint c)
{
    const QChar::Direction d = QChar::direction(c);
    return d == QChar::DirR || d == QChar::DirAL;
}

QString fromCodePoints(const QVector<uint>& codePoints)
{
    QString text;
    for (const uint c : codePoints) {
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(static_cast<ushort>(c));
        }
    }
    return text;
}

// SASLprep, or an empty array where it prohibits the text. As the server does it: the tests for
// prohibited characters and for the direction of the text read the mapped text, before its
// normalisation.
QByteArray saslPrep(const QString& password)
{
    QVector<uint> codePoints;
    for (const uint c : password.toUcs4()) {
        if (in(nonAsciiSpace, c))
            codePoints << 0x20;
        else if (!in(mappedToNothing, c))
            codePoints << c;
    }
    if (codePoints.isEmpty() || std::any_of(codePoints.begin(), codePoints.end(), isProhibited))
        return QByteArray();
    // Text that runs right to left holds no left-to-right character and begins and ends with one
    // of its own.
    if (std::any_of(codePoints.begin(), codePoints.end(), isRandAL)
        && (!isRandAL(codePoints.first()) || !isRandAL(codePoints.last())
            || std::any_of(codePoints.begin(), codePoints.end(), [](uint c) { return QChar::direction(c) == QChar::DirL; })))
        return QByteArray();
    return fromCodePoints(codePoints).normalized(QString::NormalizationForm_KC).toUtf8();
}

QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

} // namespace

QByteArray ScramVerifier::prepared(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return utf8;
    const QByteArray text = saslPrep(password);
    return text.isEmpty() ? utf8 : text;
}

QString ScramVerifier::make(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    for (char& byte : salt)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return make(password, salt, Iterations);
}

QString ScramVerifier::make(const QString& password, const QByteArray& salt, int iterations)
{
    // PBKDF2-HMAC-SHA-256 of one block: the key is exactly as long as the hash.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, prepared(password));
    mac.addData(salt + QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray salted = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int b = 0; b < salted.size(); ++b)
            salted[b] = static_cast<char>(salted[b] ^ u[b]);
    }
    const QByteArray storedKey = QCryptographicHash::hash(hmac(salted, "Client Key"), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()), QString::fromLatin1(serverKey.toBase64()));
}
