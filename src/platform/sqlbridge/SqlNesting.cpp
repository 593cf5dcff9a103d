#include "SqlNesting.h"

DatabaseError SqlNesting::tooDeep()
{
    return DatabaseError(QStringLiteral("ORA-03095"), QStringLiteral("expression level is too deep, maximum %1").arg(Limit));
}

DatabaseError SqlNesting::tooManyQueries()
{
    return DatabaseError(QStringLiteral("ORA-01778"),
                         QStringLiteral("maximum subquery nesting level exceeded, maximum %1").arg(QueryLimit));
}

void SqlNesting::check(int level)
{
    if (level > Limit)
        throw tooDeep();
}

SqlNesting::Level::Level(int& depth, Kind kind)
    : m_depth(depth)
{
    if (kind == Query && m_depth + 1 > QueryLimit)
        throw tooManyQueries();
    check(m_depth + 1);
    ++m_depth;
}

SqlNesting::Level::~Level()
{
    --m_depth;
}
