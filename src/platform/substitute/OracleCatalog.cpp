#include "OracleCatalog.h"

#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include <QRegularExpression>

ServerColumn OracleCatalog::columnFromDeclaration(const QString& name, const QString& declaration, bool notNull)
{
    // The groups are the type word and up to two numbers: "NUMBER(10,2)" gives NUMBER, 10 and 2.
    // Without a match all are empty, and the column becomes text of size 4000.
    static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z0-9_]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"));
    const QRegularExpressionMatch m = form.match(declaration);
    const QString type = m.captured(1).toUpper();
    ServerColumn column;
    column.name = name.toUpper();
    column.nullable = !notNull;
    if (type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER")) {
        column.kind = ServerColumn::Kind::Number;
        // A bare NUMBER is floating, while a bare INTEGER gets precision 38 and scale 0. NUMBER(5)
        // also gets scale 0, because toInt() of the missing group is 0.
        if (m.captured(2).isEmpty() && type == QLatin1String("NUMBER")) {
            column.precision = 0;
            column.scale = ServerColumn::FloatingScale;
        } else {
            column.precision = m.captured(2).isEmpty() ? 38 : m.captured(2).toInt();
            column.scale = m.captured(3).toInt();
        }
    } else if (type == QLatin1String("DATE")) {
        column.kind = ServerColumn::Kind::Date;
    } else {
        column.kind = ServerColumn::Kind::Text;
        column.size = m.captured(2).isEmpty() ? 4000 : m.captured(2).toInt();
    }
    return column;
}

OracleCatalog OracleCatalog::read(const SqliteDatabase& db)
{
    OracleCatalog catalog;
    auto tables = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND instr(name, '.') > 0 ORDER BY name"));
    while (tables->step()) {
        Table table;
        const QString storageName = tables->columnText(0);
        const int dot = storageName.indexOf(QLatin1Char('.'));
        table.schema = storageName.left(dot).toUpper();
        table.name = storageName.mid(dot + 1).toUpper();
        QString quoted = storageName;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        table.storageSql = QLatin1Char('"') + quoted + QLatin1Char('"');
        auto columns = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table.storageSql));
        while (columns->step())
            table.columns.push_back(columnFromDeclaration(columns->columnText(1), columns->columnText(2), columns->columnInt64(3) != 0));
        catalog.m_tables.push_back(std::move(table));
    }
    return catalog;
}

// The pointer refers into m_tables, so a later add() can invalidate it. Lists of other than one or
// two parts find nothing.
const OracleCatalog::Table* OracleCatalog::find(const QStringList& parts) const
{
    const Table* found = nullptr;
    for (const Table& t : m_tables) {
        if (parts.size() == 2 && t.schema == parts[0] && t.name == parts[1])
            return &t;
        // The scan goes on after a first bare match, to learn whether a second schema has the same
        // name.
        if (parts.size() == 1 && t.name == parts[0]) {
            if (found)
                return nullptr; // ambiguous without its schema
            found = &t;
        }
    }
    return found;
}
