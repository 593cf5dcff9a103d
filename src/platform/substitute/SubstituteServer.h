#pragma once

#include "DriverSession.h"

#include <QString>
#include <functional>

// The substitute server as the data layer sees it: a driver named "substitute", and a trace
// of every statement its sessions receive (role passwords masked) for tests and diagnosis.
class SubstituteServer
{
public:
    static constexpr const char* DriverName = "substitute";

    // Makes the driver known to connections; safe to call more than once.
    static void registerDriver();

    using TraceSink = std::function<void(const QString& user, const QString& statement, const BindList& binds)>;
    static void setTraceSink(TraceSink sink);
    static void trace(const QString& user, const QString& statement, const BindList& binds);
    // The statement text as a trace may show it: a role password is replaced by asterisks.
    static QString masked(const QString& statement);
};
