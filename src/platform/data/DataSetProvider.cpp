#include "DataSetProvider.h"

#include "DatabaseError.h"
#include "Query.h"

DataSetProvider::DataSetProvider(QObject* parent)
    : QObject(parent)
{
}

std::unique_ptr<DriverCursor> DataSetProvider::open() const
{
    if (!m_query)
        throw DatabaseError(QString(), QStringLiteral("%1: Missing DataSet property").arg(objectName()));
    return m_query->openCursor();
}
