#include "LoadedLibpq.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

LoadedLibpq::Function LoadedLibpq::function(const char* name)
{
#if defined(Q_OS_WIN)
    const HMODULE library = GetModuleHandleW(L"libpq.dll");
    if (!library)
        return nullptr;
    return reinterpret_cast<Function>(GetProcAddress(library, name));
#else
    void* library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    void* function = dlsym(library, name);
    dlclose(library); // the driver holds the library for as long as it has connections
    return reinterpret_cast<Function>(function);
#endif
}
