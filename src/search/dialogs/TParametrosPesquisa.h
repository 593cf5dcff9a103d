#pragma once

#include "pgStyle.h"

#include <QString>
#include <QVariant>

// What a calling form hands the multi-select search dialog for one call. The values given here
// are the ones every call starts from: the dialog resets the record at the end of each call.
struct TParametrosPesquisa
{
    QString Sql;                       // the caller's SELECT statement; required
    QVariant ResultField = 1;          // carried for callers; the dialog's own ResultField decides
    QVariant DefaultField = 2;         // 1-based position of the preselected search column
    QVariant DefaultOperator = 3;      // 1-based position of the preselected operator ("Contendo")
    QString nomeCampoAtivo;            // the active-flag column, in upper case; empty: none given
    pgStyle Style = pgWordSearch;      // carried for callers
    bool utilizaMultiplasSelecao = false;
};
