#include "TypeMapping.h"

TypeMapping::TypeMapping(std::vector<Rule> rules)
    : m_rules(std::move(rules))
{
}

FieldType TypeMapping::sourceType(const ServerColumn& column)
{
    switch (column.kind) {
    case ServerColumn::Kind::Number:
        if (column.isFloatingNumber())
            return FieldType::Double;
        return column.scale > 0 ? FieldType::FmtBCD : FieldType::BCD;
    case ServerColumn::Kind::Date:
        return FieldType::DateTime;
    case ServerColumn::Kind::Text:
        break;
    }
    return FieldType::String;
}

static bool within(int value, int low, int high)
{
    return (low == TypeMapping::Any || value >= low) && (high == TypeMapping::Any || value <= high);
}

FieldType TypeMapping::map(const ServerColumn& column) const
{
    const FieldType source = sourceType(column);
    for (const Rule& rule : m_rules) {
        if (rule.source == source && within(column.precision, rule.minPrecision, rule.maxPrecision)
            && within(column.scale, rule.minScale, rule.maxScale))
            return rule.target;
    }
    return source;
}
