#include "ParamList.h"

#include "ConversionError.h"

void ParamList::add(const QString& name)
{
    m_params.push_back(Param{name, DataType::Unknown, QVariant()});
}

ParamList::Param* ParamList::findParam(const QString& name)
{
    for (Param& p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

ParamList::Param& ParamList::ParamByName(const QString& name)
{
    if (Param* p = findParam(name))
        return *p;
    throw ConversionError(QStringLiteral("Parameter '%1' not found").arg(name));
}
