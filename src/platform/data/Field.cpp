#include "Field.h"

#include "ConversionError.h"
#include "FormatSettings.h"
#include "UtcDateTime.h"

#include <QDateTime>
#include <QLocale>
#include <climits>
#include <cmath>

namespace {

// The process's number format without grouping, which typed numbers never carry.
QLocale numberFormat()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

Field::Field(const QString& name, FieldType type, int size, bool required, int index)
    : m_name(name)
    , m_type(type)
    , m_size(size)
    , m_required(required)
    , m_index(index)
{
}

bool Field::isValidChar(QChar c) const
{
    if (!isNumericType(m_type))
        return true;
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-'))
        return true;
    if (isIntegerType(m_type))
        return false;
    if (c == FormatSettings::decimalSeparator())
        return true;
    return m_type == FieldType::Double && (c == QLatin1Char('E') || c == QLatin1Char('e'));
}

QString Field::text(const QVariant& value) const
{
    if (value.isNull())
        return QString();
    if (isIntegerType(m_type))
        return QString::number(qint64(std::llround(value.toDouble())));
    if (isNumericType(m_type)) {
        // Qt versions differ in the case of the exponent letter: always the capital one.
        return numberFormat().toString(value.toDouble(), 'g', 15).replace(QLatin1Char('e'), QLatin1Char('E'));
    }
    if (isDateType(m_type)) {
        const QDateTime t = value.toDateTime();
        return t.time() == QTime(0, 0) ? FormatSettings::formatDate(t.date()) : FormatSettings::formatDateTime(t);
    }
    return value.toString();
}

QString Field::displayText(const QVariant& value) const
{
    if (value.isNull() || !isNumericType(m_type) || m_decimals <= 0)
        return text(value);
    return numberFormat().toString(value.toDouble(), 'f', m_decimals);
}

QVariant Field::valueFromText(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    if (isIntegerType(m_type)) {
        bool ok = false;
        const qlonglong n = numberFormat().toLongLong(trimmed, &ok);
        if (!ok || n < INT_MIN || n > INT_MAX)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return QVariant(int(n));
    }
    if (isNumericType(m_type)) {
        bool ok = false;
        const double d = numberFormat().toDouble(trimmed, &ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return QVariant(d);
    }
    if (isDateType(m_type)) {
        const QDateTime t = FormatSettings::parseDateTime(trimmed);
        if (!t.isValid()) {
            const bool withTime = trimmed.contains(QLatin1Char(' '));
            throw ConversionError(QStringLiteral("'%1' is not a valid %2").arg(text, withTime ? QStringLiteral("date and time") : QStringLiteral("date")));
        }
        return QVariant(t);
    }
    return QVariant(text);
}

QVariant Field::convert(const QVariant& value) const
{
    if (value.isNull())
        return QVariant();
    const bool isText = value.userType() == QMetaType::QString;
    if (isNumericType(m_type)) {
        bool ok = false;
        // Text reads in the process's number format, as typed numbers do.
        double d = isText ? numberFormat().toDouble(value.toString().trimmed(), &ok) : value.toDouble(&ok);
        if (!ok || !std::isfinite(d) || (isIntegerType(m_type) && (d < INT_MIN || d > INT_MAX)))
            throw ConversionError(ConversionError::typeName(value), isIntegerType(m_type) ? QStringLiteral("Integer") : QStringLiteral("Double"));
        if (isIntegerType(m_type))
            return QVariant(int(std::nearbyint(d)));
        return QVariant(d);
    }
    if (isDateType(m_type)) {
        const int type = value.userType();
        QDateTime t;
        if (type == QMetaType::QDateTime)
            t = value.toDateTime();
        else if (type == QMetaType::QDate)
            t = UtcDateTime::of(value.toDate(), QTime(0, 0));
        else if (isText)
            t = FormatSettings::parseDateTime(value.toString());
        if (!t.isValid())
            throw ConversionError(ConversionError::typeName(value), QStringLiteral("Date"));
        return QVariant(t);
    }
    if (!value.canConvert<QString>())
        throw ConversionError(ConversionError::typeName(value), QStringLiteral("UnicodeString"));
    return QVariant(value.toString());
}
