#include "SubstituteCatalog.h"

#include "SqliteDatabase.h"
#include "SqliteStatement.h"

OracleCatalog SubstituteCatalog::read(const SqliteDatabase& db)
{
    OracleCatalog catalog;
    auto tables = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND instr(name, '.') > 0 ORDER BY name"));
    while (tables->step()) {
        OracleCatalog::Table table;
        const QString storageName = tables->columnText(0);
        const int dot = storageName.indexOf(QLatin1Char('.'));
        table.schema = storageName.left(dot).toUpper();
        table.name = storageName.mid(dot + 1).toUpper();
        QString quoted = storageName;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        table.storageSql = QLatin1Char('"') + quoted + QLatin1Char('"');
        auto columns = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table.storageSql));
        while (columns->step())
            table.columns.push_back(OracleCatalog::columnFromDeclaration(columns->columnText(1), columns->columnText(2), columns->columnInt64(3) != 0));
        catalog.add(std::move(table));
    }
    return catalog;
}
