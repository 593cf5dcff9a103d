#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>

// What the substitute server remembers about one database session.
struct SessionState
{
    QString user;            // upper case, as USER returns it
    QVariant company = 0.0;  // the company in force (PKG_TARVO.SET_EMPRESA / Get_Empresa)
    bool roleActive = false; // SET ROLE TARVO_USER succeeded
    QSet<int> rights;        // companies PERMISSAO_EMPRESA answers 1 for
    QDateTime statementTime; // SYSDATE: fixed for the duration of one statement
};
