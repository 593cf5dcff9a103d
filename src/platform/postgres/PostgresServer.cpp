#include "PostgresServer.h"

#include "DriverRegistry.h"
#include "PostgresDialect.h"
#include "QtSqlDriverSession.h"

#include <memory>

void PostgresServer::registerDriver()
{
    if (!DriverRegistry::contains(QLatin1String(DriverName)))
        DriverRegistry::add(QLatin1String(DriverName),
                            [] { return std::make_unique<QtSqlDriverSession>(std::make_unique<PostgresDialect>()); });
}
