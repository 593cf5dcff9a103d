#include "DatabaseError.h"

static QString join(const QString& code, const QString& message)
{
    return code.isEmpty() ? message : code + QStringLiteral(": ") + message;
}

DatabaseError::DatabaseError(const QString& code, const QString& message)
    : std::runtime_error(join(code, message).toStdString())
    , m_code(code)
    , m_message(message)
{
}

QString DatabaseError::text() const
{
    return join(m_code, m_message);
}
