#include "Field.h"

Field::Field(const QString& name, FieldType type, int size, bool required, int index)
    : m_name(name)
    , m_type(type)
    , m_size(size)
    , m_required(required)
    , m_index(index)
{
}
