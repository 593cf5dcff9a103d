#include "SubstituteServer.h"

#include "DriverRegistry.h"
#include "SubstituteSession.h"

#include <QRegularExpression>

namespace {
SubstituteServer::TraceSink& sink()
{
    static SubstituteServer::TraceSink s;
    return s;
}
} // namespace

void SubstituteServer::registerDriver()
{
    DriverRegistry::add(QLatin1String(DriverName), [] { return std::make_unique<SubstituteSession>(); });
}

void SubstituteServer::setTraceSink(TraceSink s)
{
    sink() = std::move(s);
}

void SubstituteServer::trace(const QString& user, const QString& statement, const BindList& binds)
{
    if (sink())
        sink()(user, masked(statement), binds);
}

QString SubstituteServer::masked(const QString& statement)
{
    static const QRegularExpression secret(QStringLiteral("(?i)(IDENTIFIED\\s+BY\\s+)\\S.*$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString text = statement;
    return text.replace(secret, QStringLiteral("\\1********"));
}
