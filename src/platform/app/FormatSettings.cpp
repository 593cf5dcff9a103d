#include "FormatSettings.h"

#include "UtcDateTime.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace {

// The first character of a format that is neither a pattern letter nor a quote.
QChar separatorOf(const QString& format, QChar fallback)
{
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    }
    return fallback;
}

QString& pattern()
{
    static QString p = QStringLiteral("dd/mm/yyyy");
    return p;
}
} // namespace

QChar FormatSettings::dateSeparator()
{
    return separatorOf(QLocale().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar FormatSettings::timeSeparator()
{
    return separatorOf(QLocale().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QChar FormatSettings::decimalSeparator()
{
    return QString(QLocale().decimalPoint()).at(0);
}

QString FormatSettings::shortDateFormat()
{
    return pattern();
}

void FormatSettings::setShortDateFormat(const QString& p)
{
    pattern() = p;
}

QString FormatSettings::formatDate(const QDate& date)
{
    // Translate the platform's pattern letters (m = month) into Qt's (M = month).
    QString qt;
    const QString& p = pattern();
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('m'))
            qt += QLatin1Char('M');
        else if (c == QLatin1Char('/'))
            qt += QLatin1Char('\'') + dateSeparator() + QLatin1Char('\'');
        else
            qt += c;
    }
    return date.toString(qt);
}

namespace {
// The parts of a text split at a separator, each one to maxDigits decimal digits; empty when a
// part is something else.
QStringList numberParts(const QString& text, QChar separator, int maxDigits)
{
    const QStringList parts = text.split(separator);
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > maxDigits)
            return {};
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        }
    }
    return parts;
}
} // namespace

QDateTime FormatSettings::parseDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    const int blank = int(trimmed.indexOf(QLatin1Char(' ')));
    const QStringList parts = numberParts(blank < 0 ? trimmed : trimmed.left(blank), dateSeparator(), 4);
    if (parts.size() != 3)
        return QDateTime();
    // Day, month and year come in the order of their first letters in the pattern.
    const QString p = pattern().toLower();
    QString letters = QStringLiteral("dmy");
    std::sort(letters.begin(), letters.end(), [&p](QChar a, QChar b) { return p.indexOf(a) < p.indexOf(b); });
    const QString& yearText = parts[int(letters.indexOf(QLatin1Char('y')))];
    int year = yearText.toInt();
    if (yearText.size() <= 2) {
        const int thisYear = QDate::currentDate().year();
        year += thisYear - thisYear % 100;
        if (year > thisYear + 50)
            year -= 100;
    }
    const QDate date(year, parts[int(letters.indexOf(QLatin1Char('m')))].toInt(), parts[int(letters.indexOf(QLatin1Char('d')))].toInt());
    if (!date.isValid())
        return QDateTime();
    QTime time(0, 0);
    if (blank >= 0) {
        const QStringList t = numberParts(trimmed.mid(blank + 1).trimmed(), timeSeparator(), 2);
        if (t.size() < 2 || t.size() > 3)
            return QDateTime();
        time = QTime(t[0].toInt(), t[1].toInt(), t.size() == 3 ? t[2].toInt() : 0);
        if (!time.isValid())
            return QDateTime();
    }
    return UtcDateTime::of(date, time);
}

QString FormatSettings::formatDateTime(const QDateTime& value)
{
    const QTime t = value.time();
    const char sep = timeSeparator().toLatin1();
    return formatDate(value.date()) + QLatin1Char(' ')
        + QString::asprintf("%02d%c%02d%c%02d", t.hour(), sep, t.minute(), sep, t.second());
}
