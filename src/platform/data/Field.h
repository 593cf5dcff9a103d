#pragma once

#include "FieldType.h"

#include <QFlags>
#include <QString>

// How a provider treats a field when it resolves changes back to the server.
enum ProviderFlag {
    pfInUpdate = 0x1,
    pfInWhere = 0x2,
    pfInKey = 0x4,
    pfHidden = 0x8,
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

// One column of a row set: its name, delivered type and the settings consumers read.
class Field
{
public:
    Field(const QString& name, FieldType type, int size, bool required, int index);

    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int size() const { return m_size; }
    int index() const { return m_index; }

    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

    // New fields take part in updates and in the WHERE clause of an update, as providers expect.
    ProviderFlags providerFlags() const { return m_flags; }
    void setProviderFlags(ProviderFlags flags) { m_flags = flags; }

    // The caption grids and search lists show; the field name until set.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }

private:
    QString m_name;
    FieldType m_type;
    int m_size;
    bool m_required;
    int m_index;
    ProviderFlags m_flags = ProviderFlags(pfInUpdate) | pfInWhere;
    QString m_displayLabel;
};
