#include "DataSource.h"

#include "RowSet.h"

DataSource::DataSource(QObject* parent)
    : QObject(parent)
{
}
