#include "DocumentEditOptions.h"

#include <vector>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digits of S in order, or false when S holds a character outside the digits and the
// punctuation given.
bool collectDigits(const QString& S, QLatin1String punctuation, std::vector<int>& digits)
{
    for (const QChar c : S) {
        if (isDigit(c))
            digits.push_back(c.unicode() - '0');
        else if (!punctuation.contains(c))
            return false;
    }
    return true;
}

// The weighted sum of the first weights.size() digits, modulo 11, then modulo 10.
int checkDigit(const std::vector<int>& digits, std::initializer_list<int> weights)
{
    int sum = 0;
    size_t i = 0;
    for (const int weight : weights)
        sum += digits[i++] * weight;
    return sum % 11 % 10;
}

} // namespace

Tquorvane::Tquorvane(QObject* AOwner)
    : FAOwner(AOwner)
{
}

void Tquorvane::Assign(const Persistent* Source)
{
    if (const auto* other = dynamic_cast<const Tquorvane*>(Source)) {
        setTypes(other->Types());
        setNumber(other->Number());
        return;
    }
    Persistent::Assign(Source);
}

void Tquorvane::setTypes(TTipo value)
{
    if (value != FTipo)
        FTipo = value;
}

void Tquorvane::setNumber(bool value)
{
    if (value != FNumerico)
        FNumerico = value;
}

void Tquorvane::setValidate(bool value)
{
    if (value != FValidar)
        FValidar = value;
}

bool Tquorvane::ValidaCNPJ(const QString& S)
{
    std::vector<int> d;
    if (!collectDigits(S, QLatin1String(" -./"), d))
        return false;
    if (d.empty())
        return true;
    if (d.size() != 14)
        return false;
    const int first = checkDigit(d, {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9});
    const int second = checkDigit(d, {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9});
    return d[12] == first && d[13] == second;
}

bool Tquorvane::ValidaCPF(const QString& S)
{
    std::vector<int> d;
    if (!collectDigits(S, QLatin1String(" -."), d))
        return false;
    if (d.empty())
        return true;
    if (d.size() != 11)
        return false;
    const int first = checkDigit(d, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Digits 2 to 9 weigh 1 to 8, and the first check digit (digit 10) weighs 9.
    int sum = 0;
    for (int i = 1; i <= 8; ++i)
        sum += d[size_t(i)] * i;
    sum += first * 9;
    return d[9] == first && d[10] == sum % 11 % 10;
}
