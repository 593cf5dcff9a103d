#include "RowSetModel.h"

#include "RowSet.h"

#include <QDateTime>
#include <QLocale>

RowSetModel::RowSetModel(RowSet* rowSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_rowSet(rowSet)
{
    m_columns = rowSet->isActive() ? rowSet->fieldCount() : 0;
    connect(rowSet, &RowSet::rowsReset, this, [this] {
        m_notifying = true;
        beginResetModel();
        m_columns = m_rowSet->isActive() ? m_rowSet->fieldCount() : 0;
        endResetModel();
        m_notifying = false;
    });
    connect(rowSet, &RowSet::rowsAboutToBeAppended, this, [this](int first, int last) {
        m_notifying = true;
        beginInsertRows(QModelIndex(), first, last);
    });
    connect(rowSet, &RowSet::rowsAppended, this, [this] {
        endInsertRows();
        m_notifying = false;
    });
    connect(rowSet, &RowSet::rowChanged, this, [this](int row) {
        Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
    });
}

QString RowSetModel::displayText(const QVariant& value, FieldType type)
{
    if (value.isNull())
        return QString();
    if (isDateType(type)) {
        const QDateTime t = value.toDateTime();
        return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("dd/MM/yyyy")) : t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    if (isNumericType(type))
        return QLocale().toString(value.toDouble(), 'g', 15);
    return value.toString();
}

int RowSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rowSet || !m_rowSet->isActive())
        return 0;
    return m_rowSet->recordCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rowSet || index.row() >= rowCount() || index.column() >= m_columns)
        return QVariant();
    const QVariant value = m_rowSet->valueAt(index.row(), index.column());
    const Field& field = m_rowSet->field(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return field.displayText(value);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(int(isNumericType(field.dataType()) ? Qt::AlignRight | Qt::AlignVCenter
                                                                       : Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return QVariant();
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_rowSet || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_rowSet->field(section).displayLabel();
}

bool RowSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_notifying && m_rowSet && m_rowSet->isActive() && !m_rowSet->allFetched();
}

void RowSetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_rowSet->fetchMore();
}
