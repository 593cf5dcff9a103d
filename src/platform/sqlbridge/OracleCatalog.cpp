#include "OracleCatalog.h"

#include <QRegularExpression>

ServerColumn OracleCatalog::columnFromDeclaration(const QString& name, const QString& declaration, bool notNull)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z0-9_]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"));
    const QRegularExpressionMatch m = form.match(declaration);
    const QString type = m.captured(1).toUpper();
    ServerColumn column;
    column.name = name.toUpper();
    column.nullable = !notNull;
    if (type == QLatin1String("NUMBER") || type == QLatin1String("INTEGER")) {
        column.kind = ServerColumn::Kind::Number;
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

const OracleCatalog::Table* OracleCatalog::find(const QStringList& parts) const
{
    const Table* found = nullptr;
    for (const Table& t : m_tables) {
        if (parts.size() == 2 && t.schema == parts[0] && t.name == parts[1])
            return &t;
        if (parts.size() == 1 && t.name == parts[0]) {
            if (found)
                return nullptr; // ambiguous without its schema
            found = &t;
        }
    }
    return found;
}
