#include "UtcDateTime.h"

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QTimeZone>
#endif

// From Qt 6.5 the UTC zone is as light as Qt::UTC, which that version retires. Before it, a
// QTimeZone goes through the system's zone database on every conversion (ten times slower over
// the report's thousands of dates, and ISO text ends "+00:00" instead of "Z"): Qt::UTC is that
// version's own way.
QDateTime UtcDateTime::of(const QDate& date, const QTime& time)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime(date, time, QTimeZone::utc());
#else
    return QDateTime(date, time, Qt::UTC);
#endif
}

QDateTime UtcDateTime::fromMSecsSinceEpoch(qint64 msecs)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
#else
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
#endif
}
