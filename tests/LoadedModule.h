#pragma once

#include <QByteArray>
#include <QString>

// The module as a host has it after loading the library and handing over its connection: loaded,
// its session opened with the connect text; unloaded when this goes, whichever way the test ends.
class LoadedModule
{
public:
    // A driver name replaces the session's own before it connects (a test's stand-in server).
    explicit LoadedModule(const QByteArray& connectText, const QString& driverName = QString());
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
};
