#pragma once

#include "Persistent.h"

#include <QString>

class QObject;

// Which registration number a document edit holds.
enum class TTipo { Normal = 0, Cpf = 1, Cnpj = 2 };

// The options of a document edit: which document it holds, whether typing is restricted to a
// number, whether the document is checked when the focus leaves; and the check-digit rules of
// the two Brazilian registration numbers, which need no widget.
class Tquorvane : public Persistent
{
public:
    // The owner is the edit that creates the options and outlives them.
    explicit Tquorvane(QObject* AOwner);

    // From another Tquorvane copies Types and Number (not Validate); any other source, or none,
    // is the platform's cannot-assign error.
    void Assign(const Persistent* Source) override;
    QObject* GetOwner() const override { return FAOwner; }
    QString ClassName() const override { return QStringLiteral("Tquorvane"); }

    TTipo Types() const { return FTipo; }
    void setTypes(TTipo value);
    bool Number() const { return FNumerico; }
    void setNumber(bool value);
    bool Validate() const { return FValidar; }
    void setValidate(bool value);

    // The check-digit rules. Only digits, blanks, "-", "." (and for a CNPJ "/") may appear;
    // the other characters drop out and the digits are checked. A text without digits (empty, or
    // a mask's punctuation) passes; numbers of one repeated digit are not refused.
    static bool ValidaCNPJ(const QString& S);
    static bool ValidaCPF(const QString& S);

private:
    QObject* FAOwner;
    TTipo FTipo = TTipo::Normal;
    bool FNumerico = false;
    bool FValidar = false;
};
