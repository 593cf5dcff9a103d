#pragma once

#include "ServerColumn.h"

#include <QVariant>
#include <vector>

// The rows of one executed query, read forward. Values are null, double, QString or QDateTime
// (a date with its time of day, no time zone: the server's wall clock).
class DriverCursor
{
public:
    virtual ~DriverCursor() = default;
    virtual const std::vector<ServerColumn>& columns() const = 0;
    // Fills row with the next row's values; false when there is none.
    virtual bool fetch(std::vector<QVariant>& row) = 0;
};
