#pragma once

#include <QString>

// The statements the session sends to the database server, exactly as the server expects them.
namespace ServerStatements {

// Followed by the role password; the password is checked against its form first.
inline QString setRolePrefix() { return QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY "); }
inline QString setNlsParameters() { return QStringLiteral("BEGIN TARVO.SET_NLS_PARAMETERS; END;"); }
// Parameter "empresa", bound as a double.
inline QString setEmpresa() { return QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END;"); }
inline QString getEmpresa() { return QStringLiteral("select TARVO.PKG_TARVO.Get_Empresa EMPRESA from dual"); }
inline QString serverClock() { return QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"); }

} // namespace ServerStatements
