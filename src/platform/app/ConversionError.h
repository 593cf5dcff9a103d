#pragma once

#include <QString>
#include <QVariant>
#include <stdexcept>

// A value that cannot be turned into the type asked for, worded as the platform words it:
// "Could not convert variant of type (Null) into type (Double)".
class ConversionError : public std::runtime_error
{
public:
    ConversionError(const QString& fromType, const QString& toType);

    // The platform's name for the type of a value: Null, UnicodeString, Double, Integer, Date, Boolean.
    static QString typeName(const QVariant& value);
};
