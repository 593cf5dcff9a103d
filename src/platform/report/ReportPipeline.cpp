#include "ReportPipeline.h"

#include "RowSet.h"

void ReportPipeline::setRowSet(RowSet* rows)
{
    m_rows = rows;
    m_position = 0;
}

int ReportPipeline::rowCount() const
{
    return m_rows && m_rows->isActive() ? m_rows->recordCount() : 0;
}

QVariant ReportPipeline::valueAt(int row, const QString& field) const
{
    if (!m_rows || row < 0 || row >= rowCount())
        return QVariant();
    const Field* f = m_rows->findField(field);
    return f ? m_rows->valueAt(row, f->index()) : QVariant();
}
