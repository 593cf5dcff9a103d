#pragma once

#include "CommandLine.h"
#include "DemoDatabase.h"

// The tool's work on a PostgreSQL server: installing the server contract, and the server that
// demo-db writes the day into.
CommandLine postgresInstallLine();
int postgresInstall(const CommandLine& o);
// The demo's target on the server the administrator's connection text names.
DemoDatabase::Server postgresDemoServer(const QString& adminFile);
