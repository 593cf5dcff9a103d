#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// The traceability code the substitute server's functions build, printed as
// "ssss/dd/mm/yy-OO-O-O": the lot's SIF code (4 digits), the slaughter or production date, the
// company (2 digits), the weekday of that date (1 = Monday) and a check digit over all the
// digits before it. A label stores the lot part ("ssssddmmyy", 10 digits); rebuilding it with
// the label's company gives the same code as building it from the lot.
class TraceabilityCode
{
public:
    // FORMATA_COD_RASTREABILIDADE: null when any input is null (or not a finite number).
    static QVariant format(const QVariant& company, const QVariant& sif, const QDate& date);
    // REFORMATA_COD_RASTREABILIDADE: null when any input is null; a stored text that is not
    // of the lot form comes back as it is.
    static QVariant reformat(const QVariant& company, const QVariant& stored);
    // The lot part a label stores.
    static QString stored(int sif, const QDate& date);

private:
    // company: 0..99, sif: 0..9999
    static QString build(int company, int sif, const QDate& date);
};
