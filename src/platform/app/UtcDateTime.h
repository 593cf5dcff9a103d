#pragma once

#include <QDateTime>

// The module's date-times are wall-clock values, as Oracle's DATE holds them: a date and a time
// of day with no zone. They are kept in UTC, where no summer-time rule moves or drops an hour.
// The one place that says how a UTC value is made, since Qt has changed its preferred way.
class UtcDateTime
{
public:
    static QDateTime of(const QDate& date, const QTime& time);
    static QDateTime fromMSecsSinceEpoch(qint64 msecs);
};
