// Oracle's conversions as the substitute runs them on a statement's values and masks:
// "number|number mask|text|date mask". Each gives a result or an Oracle error, never a crash.

#include "DatabaseError.h"
#include "FuzzCheck.h"
#include "OracleFormat.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList parts = FuzzCheck::text(data, size).split(QLatin1Char('|'));
    auto part = [&parts](int i) { return i < parts.size() ? parts[i] : QString(); };
    const double number = part(0).toDouble();
    OracleFormat::numberToText(number);
    try {
        OracleFormat::formatNumber(number, part(1));
    } catch (const DatabaseError& e) {
        FuzzCheck::require(e.code().startsWith(QLatin1String("ORA-")), "an Oracle error", e.text());
    }
    const QDateTime stored = OracleFormat::fromStorage(part(2));
    if (stored.isValid())
        FuzzCheck::require(OracleFormat::fromStorage(OracleFormat::toStorage(stored)) == stored, "a stored date reads back", part(2));
    try {
        const QDateTime parsed = OracleFormat::parseDate(part(2), part(3).isEmpty() ? OracleFormat::defaultDateMask() : part(3));
        OracleFormat::formatDate(parsed, part(3));
    } catch (const DatabaseError& e) {
        FuzzCheck::require(e.code().startsWith(QLatin1String("ORA-")), "an Oracle error", e.text());
    }
    return 0;
}
