#include "FormatSettings.h"

#include <QLocale>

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

QString FormatSettings::formatDateTime(const QDateTime& value)
{
    const QTime t = value.time();
    const char sep = timeSeparator().toLatin1();
    return formatDate(value.date()) + QLatin1Char(' ')
        + QString::asprintf("%02d%c%02d%c%02d", t.hour(), sep, t.minute(), sep, t.second());
}
