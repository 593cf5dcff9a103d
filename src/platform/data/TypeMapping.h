#pragma once

#include "FieldType.h"
#include "ServerColumn.h"

#include <vector>

// Rules that turn the type a server column arrives as into the type its field delivers.
// Rules are tried in order; the first whose source type and bounds match wins; a column no
// rule matches keeps its source type.
class TypeMapping
{
public:
    static constexpr int Any = -1;

    struct Rule
    {
        FieldType source;
        int minPrecision = Any;
        int maxPrecision = Any;
        int minScale = Any;
        int maxScale = Any;
        FieldType target;
    };

    TypeMapping() = default;
    explicit TypeMapping(std::vector<Rule> rules);

    const std::vector<Rule>& rules() const { return m_rules; }

    // The type a column arrives as: NUMBER(p,0) is BCD, NUMBER(p,s>0) is FmtBCD, an
    // unconstrained NUMBER is Double, DATE is DateTime and character data is String.
    static FieldType sourceType(const ServerColumn& column);
    FieldType map(const ServerColumn& column) const;

private:
    std::vector<Rule> m_rules;
};
