#include "PostgresCommand.h"

#include "ConnectionParams.h"
#include "DeploymentSettings.h"
#include "PostgresServer.h"
#include "PostgresSetup.h"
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

CommandLine postgresInstallLine()
{
    return CommandLine(QStringLiteral("preembarque pg-install"),
                       QStringLiteral("Installs or brings up to date the server contract in a PostgreSQL database, with the role "
                                      "password of the deployment settings."))
        .value(QStringLiteral("admin"), QStringLiteral("ADMIN_FILE"),
               QStringLiteral("a superuser's connection text: SERVER NAME=//host:port/database, USER NAME, PASSWORD"),
               CommandLine::Presence::Required);
}

int postgresInstall(const CommandLine& o)
{
    const ConnectionParams admin = adminParams(o.text(QStringLiteral("admin")));
    PostgresSetup::installContract(admin, DeploymentSettings::load().rolePassword());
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
        PostgresSetup::installContract(admin, rolePassword);
        PostgresSetup::addLogin(admin, login, loginPassword);
        err() << "Copying the day into the server\n";
        err().flush();
        PostgresSetup::copyDay(admin, databaseFile);
    };
    return server;
}
