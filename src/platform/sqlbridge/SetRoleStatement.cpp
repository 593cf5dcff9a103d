#include "SetRoleStatement.h"

#include "DatabaseError.h"

#include <QRegularExpression>

bool SetRoleStatement::read(const QString& sql, SetRoleStatement& out)
{
    static const QRegularExpression start(QStringLiteral("^\\s*SET\\s+ROLE\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!start.match(sql).hasMatch())
        return false;
    static const QRegularExpression form(
        QStringLiteral("^\\s*SET\\s+ROLE\\s+(\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_$#]*)(?:\\s+IDENTIFIED\\s+BY\\s+(\"[^\"]*\"|\\S+))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(sql);
    if (!m.hasMatch())
        throw DatabaseError(QStringLiteral("ORA-00900"), QStringLiteral("invalid SQL statement: malformed SET ROLE"));
    auto unquote = [](const QString& s) { return s.startsWith(QLatin1Char('"')) ? s.mid(1, s.size() - 2) : s.toUpper(); };
    out.role = unquote(m.captured(1));
    out.password = m.captured(2).isEmpty() ? QString() : unquote(m.captured(2));
    return true;
}
