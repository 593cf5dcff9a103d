#pragma once

#include "DriverSession.h"

#include <QStringList>
#include <functional>
#include <memory>

// The database drivers a connection can be served by, by name (compared without letter case).
// "QOCI" and "QODBC" (Oracle through Qt SQL) are always known; the substitute server adds itself.
class DriverRegistry
{
public:
    using Factory = std::function<std::unique_ptr<DriverSession>()>;

    static void add(const QString& name, Factory factory);
    static bool contains(const QString& name);
    static QStringList names();
    // Throws DatabaseError for a name nobody registered.
    static std::unique_ptr<DriverSession> create(const QString& name);
};
