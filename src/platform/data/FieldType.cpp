#include "FieldType.h"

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
