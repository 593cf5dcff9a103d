#pragma once

#include "DBEdit.h"
#include "DocumentEditOptions.h"

#include <memory>

// A data-aware edit for a Brazilian registration number. Its options can restrict typing to a
// number (digits, the decimal separator once, Backspace and Enter; anything else is dropped
// without a beep) and check the text as a CPF or a CNPJ when the focus leaves: an invalid
// number is told in a warning box and the user is put back in the edit with the text selected,
// but the text is still written into the field.
class TqvDBEdit : public DBEdit
{
    Q_OBJECT

public:
    explicit TqvDBEdit(QWidget* parent = nullptr);
    ~TqvDBEdit() override;

    Tquorvane* QuorvaneOptions() const { return FQuorvane.get(); }
    // Copies the given options into the edit's own (Tquorvane::Assign).
    void setQuorvaneOptions(const Persistent* options);

    // The edit's own steps, then the number filter when Number is on.
    QChar KeyPress(QChar key) override;
    // The document check of leaving: true when there is nothing to tell; otherwise the warning
    // box, the text selected and the focus back in the edit, and false.
    bool CheckDocument();
    // The document check, then the edit's own exit (writing the field, OnExit).
    void DoExit() override;

private:
    std::unique_ptr<Tquorvane> FQuorvane;
};
