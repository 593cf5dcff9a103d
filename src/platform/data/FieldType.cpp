#include "FieldType.h"

#include <QDateTime>

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::SByte: return QStringLiteral("SByte");
    case FieldType::Int16: return QStringLiteral("Int16");
    case FieldType::Int32: return QStringLiteral("Int32");
    case FieldType::BCD: return QStringLiteral("BCD");
    case FieldType::FmtBCD: return QStringLiteral("FmtBCD");
    case FieldType::Double: return QStringLiteral("Double");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::DateTimeStamp: return QStringLiteral("DateTimeStamp");
    case FieldType::String: return QStringLiteral("String");
    }
    return QString();
}

bool isIntegerType(FieldType type)
{
    return type == FieldType::SByte || type == FieldType::Int16 || type == FieldType::Int32;
}

bool isNumericType(FieldType type)
{
    return isIntegerType(type) || type == FieldType::BCD || type == FieldType::FmtBCD
        || type == FieldType::Double;
}

bool isDateType(FieldType type)
{
    return type == FieldType::DateTime || type == FieldType::DateTimeStamp;
}

int compareFieldValues(const QVariant& a, const QVariant& b, FieldType type, Qt::CaseSensitivity cs)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (isNumericType(type)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateType(type)) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(), cs);
}
