#pragma once

#include <QString>
#include <QVariant>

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
// Orders two values of one field: null first, then numbers, dates or text by their kind.
int compareFieldValues(const QVariant& a, const QVariant& b, FieldType type, Qt::CaseSensitivity cs = Qt::CaseSensitive);
