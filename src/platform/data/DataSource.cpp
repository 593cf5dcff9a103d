#include "DataSource.h"

DataSource::DataSource(QObject* parent)
    : QObject(parent)
{
}

DataSource::~DataSource()
{
    if (m_rowSet)
        m_rowSet->removeRecordWriter(this);
}

void DataSource::setDataSet(RowSet* rowSet)
{
    if (rowSet == m_rowSet)
        return;
    if (m_rowSet) {
        disconnect(m_rowSet, nullptr, this, nullptr);
        m_rowSet->removeRecordWriter(this);
    }
    m_rowSet = rowSet;
    if (rowSet) {
        connect(rowSet, &RowSet::stateChanged, this, &DataSource::stateChanged);
        connect(rowSet, &RowSet::recordChanged, this, &DataSource::dataChanged);
        connect(rowSet, &RowSet::rowsReset, this, [this] { Q_EMIT dataChanged(-1); });
        connect(rowSet, &RowSet::rowChanged, this, [this] { Q_EMIT dataChanged(-1); });
        rowSet->addRecordWriter(this, [this] { m_writers.run(); });
    }
    Q_EMIT stateChanged();
    Q_EMIT dataChanged(-1);
}

void DataSource::setAutoEdit(bool autoEdit)
{
    m_autoEdit = autoEdit;
}

RowSet::State DataSource::state() const
{
    return m_rowSet ? m_rowSet->state() : RowSet::State::Inactive;
}

void DataSource::edit()
{
    if (m_autoEdit && state() == RowSet::State::Browse)
        m_rowSet->edit();
}

void DataSource::addRecordWriter(QObject* writer, std::function<void()> write)
{
    m_writers.add(writer, std::move(write));
}

void DataSource::removeRecordWriter(QObject* writer)
{
    m_writers.remove(writer);
}
