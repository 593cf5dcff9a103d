#pragma once

#include <QString>
#include <QVariant>
#include <stdexcept>

// A value that cannot be turned into the type asked for, worded as the platform words it:
// "Could not convert variant of type (Null) into type (Double)", or a text that does not read
// as the value a field holds.
class ConversionError : public std::runtime_error
{
public:
    ConversionError(const QString& fromType, const QString& toType);
    // Any other conversion the platform refuses, with its own wording ("'x' is not a valid
    // integer value", "Cannot assign a nil to a Tquorvane").
    explicit ConversionError(const QString& message);

    // The platform's name for the type of a value: Null, UnicodeString, Double, Integer, Date, Boolean.
    static QString typeName(const QVariant& value);
};
