#pragma once

#include "CommandLine.h"
#include "UsageError.h"

#include <QString>
#include <QTextStream>

// What the tool's commands share: output streams, reading a file, and logging on as the host.

QTextStream& out();
QTextStream& err();

QString readTextFile(const QString& path);

// The command line of a tool command that logs on as the host: "preembarque COMMAND", its
// --connect FILE declared first.
CommandLine connectedCommandLine(const QString& command, const QString& description);

// Loads the module and hands it a connection text, as the host does; releases it at the end.
class HostSession
{
public:
    explicit HostSession(const QString& connectFile);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;
};
