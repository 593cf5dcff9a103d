#pragma once

#include "DemoDatabase.h"

#include <QStringList>

// The tool's work on a PostgreSQL server: installing the server contract, and the server that
// demo-db writes the day into.
int postgresInstallCommand(const QStringList& args);
// The demo's target on the server the administrator's connection text names.
DemoDatabase::Server postgresDemoServer(const QString& adminFile);
