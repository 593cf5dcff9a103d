#include "DriverRegistry.h"

#include "DatabaseError.h"
#include "OracleDialect.h"
#include "QtSqlDriverSession.h"

#include <map>

namespace {
struct NoCase
{
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

std::map<QString, DriverRegistry::Factory, NoCase>& factories()
{
    static std::map<QString, DriverRegistry::Factory, NoCase> map = {
        {QStringLiteral("QOCI"),
         [] { return std::make_unique<QtSqlDriverSession>(std::make_unique<OracleDialect>(QStringLiteral("QOCI"))); }},
        {QStringLiteral("QODBC"),
         [] { return std::make_unique<QtSqlDriverSession>(std::make_unique<OracleDialect>(QStringLiteral("QODBC"))); }},
    };
    return map;
}
} // namespace

void DriverRegistry::add(const QString& name, Factory factory)
{
    factories()[name] = std::move(factory);
}

bool DriverRegistry::contains(const QString& name)
{
    return factories().count(name) > 0;
}

QStringList DriverRegistry::names()
{
    QStringList list;
    for (const auto& entry : factories())
        list << entry.first;
    return list;
}

std::unique_ptr<DriverSession> DriverRegistry::create(const QString& name)
{
    const auto it = factories().find(name);
    if (it == factories().end())
        throw DatabaseError(QString(), QStringLiteral("Unknown database driver \"%1\" (known: %2).")
                                           .arg(name, names().join(QStringLiteral(", "))));
    return it->second();
}
