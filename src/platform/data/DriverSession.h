#pragma once

#include "ConnectionParams.h"
#include "DriverCursor.h"

#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

// Parameter values bound by name (lower case, without the colon).
using BindList = std::vector<std::pair<QString, QVariant>>;

// One database session as a driver sees it. A Connection owns one while connected.
class DriverSession
{
public:
    virtual ~DriverSession() = default;
    // Logs on with the parameter list; throws DatabaseError when the server refuses.
    virtual void open(const ConnectionParams& params) = 0;
    // Runs one statement; a query gives a cursor, any other statement gives null. A cursor
    // stays readable after the session is closed or destroyed.
    virtual std::unique_ptr<DriverCursor> execute(const QString& sql, const BindList& binds) = 0;
    // Asks the server to stop the statement or fetch that runs on this session now. Called from
    // another thread than the one running it, never while the session is being destroyed; the
    // statement then fails with ORA-01013. False where the driver cannot cancel.
    virtual bool cancel() { return false; }
};
