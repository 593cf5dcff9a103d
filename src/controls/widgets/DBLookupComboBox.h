#pragma once

#include <QComboBox>
#include <QVariant>

class DataSource;

// A drop-down list of a row set's rows: shows one field, yields another as its key value. It is
// bound to no data field; with nothing chosen the key value is null. A key set from code that is
// not in the list shows no text but is still held.
class DBLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(DataSource* source, const QString& keyField, const QString& listField);
    // Reads the list again from the row set (done when the row set opens or changes).
    void refresh();

    QVariant keyValue() const { return m_key; }
    void setKeyValue(const QVariant& key);

private:
    DataSource* m_source = nullptr;
    QString m_keyField;
    QString m_listField;
    QVariant m_key;
};
