#pragma once

#include <QString>

// The data types a field of a row set can have. The source types a server column arrives as
// (BCD, FmtBCD, Double, DateTime, String) are mapped to the delivered type by TypeMapping.
enum class FieldType {
    SByte,
    Int16,
    Int32,
    BCD,
    FmtBCD,
    Double,
    DateTime,
    DateTimeStamp,
    String,
};

QString fieldTypeName(FieldType type);
bool isIntegerType(FieldType type);
bool isNumericType(FieldType type);
bool isDateType(FieldType type);
