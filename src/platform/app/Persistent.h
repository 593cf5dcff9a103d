#pragma once

#include <QString>

class QObject;

// The platform's base for option objects that a component publishes: they copy their settings
// from one another (Assign) and know the component that owns them (GetOwner).
class Persistent
{
public:
    virtual ~Persistent();

    // Copies the settings of Source into this object. The base knows no source: Source is asked
    // to copy itself into this object (AssignTo), and a source that cannot, or none, ends in the
    // platform's cannot-assign error, a ConversionError; this object is left unchanged.
    virtual void Assign(const Persistent* Source);
    // The component that owns the object; none by default.
    virtual QObject* GetOwner() const;
    // The class name the platform's messages use.
    virtual QString ClassName() const = 0;

protected:
    Persistent() = default;
    Persistent(const Persistent&) = default;
    Persistent& operator=(const Persistent&) = default;

    // Copies this object into Dest; the base cannot, whatever Dest is.
    virtual void AssignTo(Persistent* Dest) const;
    // "Cannot assign a TSource to a TThis" ("a nil" without a source).
    [[noreturn]] void AssignError(const Persistent* Source) const;
};
