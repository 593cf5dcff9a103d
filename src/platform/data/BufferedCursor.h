#pragma once

#include "DriverCursor.h"

#include <vector>

// Rows read to the end beforehand, handed on as a cursor: what another thread read from the
// server reaches a row set through the same interface as a live cursor.
class BufferedCursor : public DriverCursor
{
public:
    explicit BufferedCursor(std::vector<ServerColumn> columns);

    const std::vector<ServerColumn>& columns() const override { return m_columns; }
    bool fetch(std::vector<QVariant>& row) override;

    void append(std::vector<QVariant> row);
    int rowCount() const { return int(m_rows.size()); }
    // A row not fetched yet.
    const std::vector<QVariant>& row(int index) const { return m_rows[size_t(index)]; }

private:
    std::vector<ServerColumn> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    size_t m_next = 0;
};
