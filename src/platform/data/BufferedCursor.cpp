#include "BufferedCursor.h"

BufferedCursor::BufferedCursor(std::vector<ServerColumn> columns)
    : m_columns(std::move(columns))
{
}

bool BufferedCursor::fetch(std::vector<QVariant>& row)
{
    if (m_next >= m_rows.size())
        return false;
    // Each row is handed out once: moved, not copied.
    row = std::move(m_rows[m_next]);
    ++m_next;
    return true;
}

void BufferedCursor::append(std::vector<QVariant> row)
{
    m_rows.push_back(std::move(row));
}
