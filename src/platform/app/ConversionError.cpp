#include "ConversionError.h"

ConversionError::ConversionError(const QString& fromType, const QString& toType)
    : std::runtime_error(QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(fromType, toType).toStdString())
{
}

ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString ConversionError::typeName(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("Null");
    switch (value.userType()) {
    case QMetaType::QString: return QStringLiteral("UnicodeString");
    case QMetaType::Double:
    case QMetaType::Float: return QStringLiteral("Double");
    case QMetaType::Int:
    case QMetaType::UInt: return QStringLiteral("Integer");
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QStringLiteral("Int64");
    case QMetaType::QDate:
    case QMetaType::QDateTime: return QStringLiteral("Date");
    case QMetaType::Bool: return QStringLiteral("Boolean");
    default: return QString::fromLatin1(value.typeName());
    }
}
