#include "Persistent.h"

#include "ConversionError.h"

Persistent::~Persistent() = default;

void Persistent::Assign(const Persistent* Source)
{
    if (!Source)
        AssignError(nullptr);
    Source->AssignTo(this);
}

QObject* Persistent::GetOwner() const
{
    return nullptr;
}

void Persistent::AssignTo(Persistent* Dest) const
{
    Dest->AssignError(this);
}

void Persistent::AssignError(const Persistent* Source) const
{
    const QString sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
    throw ConversionError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}
