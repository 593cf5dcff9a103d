// The functions the host calls, and the module's load and unload.

#include "PreEmbarqueModule.h"
#include "TGlobal_Library.h"
#include "preembarque_exports.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <QPrintDialog>
#include <QSqlDriver>

#include <windows.h>
#endif

namespace {

#if defined(_WIN32)
// Qt's SQL and print support libraries, which the module brings into the host, stay loaded once
// the module has been. Each links its own copy of the threading runtime, which keeps a record
// for every host thread that calls it and does not free it when its library unloads: unloaded
// with the module, they left a thread handle and an event each behind at every unload (and the
// SQL library a mutex). Qt's core, GUI and widget libraries are kept when the module first makes
// windows (ModuleApplication); the drivers and print plugins stay with the libraries that loaded
// them.
void keepThreadedLibrariesLoaded()
{
    const void* const inLibraries[] = {&QSqlDriver::staticMetaObject, &QPrintDialog::staticMetaObject};
    const auto libraryOf = [](const void* address) {
        HMODULE library = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(address), &library);
        return library;
    };
    // Linked into the module itself (a static Qt), the address names the module, which must still
    // unload.
    const HMODULE self = libraryOf(reinterpret_cast<const void*>(&keepThreadedLibrariesLoaded));
    for (const void* address : inLibraries) {
        HMODULE library = libraryOf(address);
        if (library && library != self)
            GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                               reinterpret_cast<LPCWSTR>(library), &library);
    }
}
#endif

// Runs while the host loads the library, and when it unloads it or ends (with or without
// LibExit). Nobody can read an error of the unload: its text goes with the library.
struct LoadTime
{
    LoadTime()
    {
#if defined(_WIN32)
        keepThreadedLibrariesLoaded();
#endif
        PreEmbarqueModule::run([] { PreEmbarqueModule::load(); });
    }
    ~LoadTime()
    {
        PreEmbarqueModule::run([] { PreEmbarqueModule::unload(); });
        PreEmbarqueModule::clearLastError();
    }
} loadTime;

} // namespace

#if defined(_WIN32)
// Called by the C runtime's entry point before it runs the library's exit handlers and static
// destructors: the one place that tells a process that ends from a library that is unloaded.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH && reserved)
        PreEmbarqueModule::processEnds();
    return TRUE;
}
#endif

PREEMBARQUE_API void PREEMBARQUE_CALL DBSyncXE(void*, void*, const char* parameters)
{
    PreEmbarqueModule::run([parameters] { PreEmbarqueModule::synchronise(parameters); });
}

PREEMBARQUE_API void PREEMBARQUE_CALL SetEmpresa(double company)
{
    PreEmbarqueModule::run([company] { PreEmbarqueModule::library().SetEmpresa(company); });
}

PREEMBARQUE_API void PREEMBARQUE_CALL Ex_F_RControlePreEmbarque(void*, void* modal)
{
    // Of the second argument only the low byte counts.
    const bool isModal = (reinterpret_cast<quintptr>(modal) & 0xFF) != 0;
    PreEmbarqueModule::run([isModal] { PreEmbarqueModule::openReport(isModal); });
}

PREEMBARQUE_API void PREEMBARQUE_CALL LibExit()
{
    PreEmbarqueModule::run([] { PreEmbarqueModule::release(); });
}

PREEMBARQUE_API int PREEMBARQUE_CALL LibLastError(char* buffer, int size)
{
    const QByteArray text = PreEmbarqueModule::lastError();
    if (buffer && size > 0) {
        const int n = std::min(int(text.size()), size - 1);
        std::memcpy(buffer, text.constData(), size_t(n));
        buffer[n] = '\0';
    }
    return int(text.size());
}
