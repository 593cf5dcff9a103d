#include "PostgresCommand.h"

#include "ConnectionParams.h"
#include "DeploymentSettings.h"
#include "PostgresServer.h"
#include "ToolSupport.h"

namespace {

ConnectionParams adminParams(const QString& file)
{
    const ConnectionParams admin = ConnectionParams::parse(readTextFile(file));
    for (const char* name : {"SERVER NAME", "USER NAME", "PASSWORD"}) {
        if (admin.value(QLatin1String(name)).isEmpty())
            throw UsageError(QStringLiteral("the administrator's connection text %1 has no %2 line").arg(file, QLatin1String(name)));
    }
    return admin;
}

} // namespace

int postgresInstallCommand(const QStringList& args)
{
    const auto o = parseOptions(args, {QStringLiteral("admin")});
    const ConnectionParams admin = adminParams(requiredOption(o, QStringLiteral("admin")));
    PostgresServer::installContract(admin, DeploymentSettings::load().rolePassword());
    out() << "Server contract installed in " << admin.value(QStringLiteral("SERVER NAME")) << ".\n";
    return 0;
}

DemoDatabase::Server postgresDemoServer(const QString& adminFile)
{
    const ConnectionParams admin = adminParams(adminFile);
    DemoDatabase::Server server;
    server.name = admin.value(QStringLiteral("SERVER NAME"));
    server.driver = QLatin1String(PostgresServer::DriverName);
    server.load = [admin](const QString& databaseFile, const QString& login, const QString& loginPassword, const QString& rolePassword) {
        err() << "Installing the server contract in " << admin.value(QStringLiteral("SERVER NAME")) << "\n";
        err().flush();
        PostgresServer::installContract(admin, rolePassword);
        PostgresServer::addLogin(admin, login, loginPassword);
        err() << "Copying the day into the server\n";
        err().flush();
        PostgresServer::copyDay(admin, databaseFile);
    };
    return server;
}
