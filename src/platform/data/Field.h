#pragma once

#include "FieldType.h"

#include <QFlags>
#include <QString>
#include <QVariant>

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

    // Whether a character can be typed into a control bound to the field: any for text and
    // dates; digits and signs for whole numbers; for decimals also the decimal separator of the
    // process's number format, and for floating point the exponent letters.
    bool isValidChar(QChar c) const;
    // A value of the field as an edit shows it: numbers in the process's number format without
    // grouping, dates in the module's short date pattern (with the time when it is not
    // midnight), null as an empty text.
    QString text(const QVariant& value) const;
    // The number of decimals a number of the field is shown with: the scale of a NUMBER(p,s)
    // column; -1 where the column fixes none.
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals) { m_decimals = decimals; }
    // A value as a grid shows it: as text() writes it, numbers with the column's own number of
    // decimals where it fixes one, so that a column's numbers line up ("27,630" over "13,128").
    QString displayText(const QVariant& value) const;
    // The value a text typed for the field stands for, read the way text() writes it; a blank
    // text is null. A text that does not read throws ConversionError in the platform's words
    // ("'1,2,3' is not a valid floating point value").
    QVariant valueFromText(const QString& text) const;
    // A value of any type held as the field's type, as when it is assigned to the field; throws
    // ConversionError ("Could not convert variant of type (UnicodeString) into type (Double)").
    QVariant convert(const QVariant& value) const;

private:
    QString m_name;
    FieldType m_type;
    int m_size;
    bool m_required;
    int m_index;
    ProviderFlags m_flags = ProviderFlags(pfInUpdate) | pfInWhere;
    QString m_displayLabel;
    int m_decimals = -1;
};
