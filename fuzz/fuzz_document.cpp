// The CPF and CNPJ checks with any text. Separators never change the answer (the number is its
// digits); any character that is neither a digit nor a separator makes the number invalid; and
// both checks agree with a plain re-computation of the two check digits.

#include "FuzzCheck.h"
#include "DocumentEditOptions.h"

#include <vector>

namespace {

bool digitsOnly(const QString& text, const QString& separators, QString& digits)
{
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (!separators.contains(c))
            return false;
    }
    return true;
}

// Modulus 11 with weights rising from the right, as both numbers are computed.
int checkDigit(const QString& digits, int count, int maxWeight)
{
    int sum = 0;
    int weight = 2;
    for (int i = count - 1; i >= 0; --i) {
        sum += (digits[i].unicode() - '0') * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool expected(const QString& digits, int length, int maxWeight)
{
    if (digits.isEmpty())
        return true;
    if (digits.size() != length)
        return false;
    return checkDigit(digits, length - 2, maxWeight) == digits[length - 2].unicode() - '0'
           && checkDigit(digits, length - 1, maxWeight) == digits[length - 1].unicode() - '0';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzCheck::text(data, size);
    QString cpfDigits;
    const bool cpfShape = digitsOnly(text, QStringLiteral(" -."), cpfDigits);
    const bool cpf = Tquorvane::ValidaCPF(text);
    FuzzCheck::require(cpf == (cpfShape && expected(cpfDigits, 11, 11)), "CPF as computed by hand", text);

    QString cnpjDigits;
    const bool cnpjShape = digitsOnly(text, QStringLiteral(" -./"), cnpjDigits);
    const bool cnpj = Tquorvane::ValidaCNPJ(text);
    FuzzCheck::require(cnpj == (cnpjShape && expected(cnpjDigits, 14, 9)), "CNPJ as computed by hand", text);
    return 0;
}
