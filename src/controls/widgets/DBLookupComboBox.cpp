#include "DBLookupComboBox.h"

#include "DataSource.h"
#include "RowSet.h"

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { m_key = itemData(index); });
}

void DBLookupComboBox::setListSource(DataSource* source, const QString& keyField, const QString& listField)
{
    m_source = source;
    m_keyField = keyField;
    m_listField = listField;
    if (RowSet* rows = source ? source->dataSet() : nullptr)
        connect(rows, &RowSet::rowsReset, this, &DBLookupComboBox::refresh);
    refresh();
}

void DBLookupComboBox::refresh()
{
    const QSignalBlocker quiet(this);
    clear();
    RowSet* rows = m_source ? m_source->dataSet() : nullptr;
    if (rows && rows->isActive()) {
        const Field* key = rows->findField(m_keyField);
        const Field* shown = rows->findField(m_listField);
        for (int r = 0; key && shown && r < rows->recordCount(); ++r)
            addItem(rows->valueAt(r, shown->index()).toString(), rows->valueAt(r, key->index()));
    }
    setKeyValue(m_key);
}

void DBLookupComboBox::setKeyValue(const QVariant& key)
{
    m_key = key;
    int found = -1;
    for (int i = 0; i < count() && !key.isNull(); ++i) {
        if (itemData(i).toDouble() == key.toDouble())
            found = i;
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(found);
}
