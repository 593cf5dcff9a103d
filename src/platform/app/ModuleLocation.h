#pragma once

#include <QString>

// Where the binary that holds this code lies: the module's own library when the host loaded it,
// or the program it is linked into. A plant copies the module's settings, Qt's plugins and
// translations beside the library, wherever the host program itself is installed.
class ModuleLocation
{
public:
    static QString directory();
};
