#pragma once

// Functions of the libpq that Qt's PostgreSQL driver already loaded, never of a copy the module
// would load or link itself: the module runs in the plants with Oracle's client alone, where no
// libpq exists, and a second libpq could read a connection laid out by another build.
class LoadedLibpq
{
public:
    // The one function type that converts to any other without a warning.
    using Function = void (*)();
    // The function of that name, or null when no libpq is loaded by its usual name.
    static Function function(const char* name);
};
