#include "TraceabilityCode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The last digits of a number's whole part, taken in floating point: a company or SIF of any
// size (1e308 included) keeps its digits without an undefined cast to int.
int lastDigits(double value, double modulus)
{
    return int(std::fmod(std::trunc(std::fabs(value)), modulus));
}

} // namespace

QString TraceabilityCode::build(int company, int sif, const QDate& date)
{
    // Built by hand: the code list calls this for every box of a product.
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d/%02d-%02d-%d", sif, date.day(), date.month(), date.year() % 100, company,
                  date.dayOfWeek());
    const QString head = QString::fromLatin1(text);
    int sum = 0;
    int weight = 2;
    for (auto it = head.crbegin(); it != head.crend(); ++it) {
        if (it->isDigit()) {
            sum += it->digitValue() * weight;
            weight = weight == 9 ? 2 : weight + 1;
        }
    }
    return head + QStringLiteral("-%1").arg((sum * 10) % 11 % 10);
}

QVariant TraceabilityCode::format(const QVariant& company, const QVariant& sif, const QDate& date)
{
    if (company.isNull() || sif.isNull() || !date.isValid() || !std::isfinite(company.toDouble()) || !std::isfinite(sif.toDouble()))
        return QVariant();
    return build(lastDigits(company.toDouble(), 100), lastDigits(sif.toDouble(), 10000), date);
}

QVariant TraceabilityCode::reformat(const QVariant& company, const QVariant& stored)
{
    if (company.isNull() || stored.isNull() || !std::isfinite(company.toDouble()))
        return QVariant();
    const QString text = stored.toString().trimmed();
    // Digits 0-9 only: other scripts' digits (Arabic, N'Ko...) are digits to Unicode but not a lot part.
    const bool lotForm = text.size() == 10
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!lotForm)
        return text.isEmpty() ? QVariant() : QVariant(text);
    auto number = [&text](int at, int length) { return text.mid(at, length).toInt(); };
    const QDate date(2000 + number(8, 2), number(6, 2), number(4, 2));
    if (!date.isValid())
        return text;
    return build(lastDigits(company.toDouble(), 100), number(0, 4), date);
}

QString TraceabilityCode::stored(int sif, const QDate& date)
{
    return QStringLiteral("%1%2").arg(sif % 10000, 4, 10, QLatin1Char('0')).arg(date.toString(QStringLiteral("ddMMyy")));
}
