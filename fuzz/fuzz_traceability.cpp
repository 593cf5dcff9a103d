// The traceability-code functions on any inputs: "company|sif|julian day|stored text". A built
// code has its printed form; a stored lot part rebuilds to the code its lot gives.

#include "FuzzCheck.h"
#include "TraceabilityCode.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

QVariant number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList parts = FuzzCheck::text(data, size).split(QLatin1Char('|'));
    auto part = [&parts](int i) { return i < parts.size() ? parts[i] : QString(); };
    const QVariant company = number(part(0));
    const QVariant sif = number(part(1));
    const QDate date = QDate::fromJulianDay(part(2).toLongLong());

    static const QRegularExpression printed(QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}/[0-9]{2}-[0-9]{2}-[1-7]-[0-9]$"));
    const QVariant code = TraceabilityCode::format(company, sif, date);
    if (!code.isNull() && date.year() >= 1 && date.year() <= 9999)
        FuzzCheck::require(printed.match(code.toString()).hasMatch(), "a code has its printed form", code.toString());

    const QString stored = part(3);
    const QVariant rebuilt = TraceabilityCode::reformat(company, stored);
    const QString trimmed = stored.trimmed();
    static const QRegularExpression lot(QStringLiteral("^[0-9]{10}$"));
    if (company.isNull() || !std::isfinite(company.toDouble()))
        return 0;
    if (lot.match(trimmed).hasMatch()) {
        const QDate lotDate(2000 + trimmed.mid(8, 2).toInt(), trimmed.mid(6, 2).toInt(), trimmed.mid(4, 2).toInt());
        if (lotDate.isValid()) {
            FuzzCheck::require(rebuilt == TraceabilityCode::format(company, trimmed.left(4).toDouble(), lotDate),
                               "a stored lot part rebuilds to its lot's code", stored);
            return 0;
        }
    }
    FuzzCheck::require(trimmed.isEmpty() ? rebuilt.isNull() : rebuilt.toString() == trimmed, "other text comes back as it is", stored);
    return 0;
}
