// The functions the host calls, and the module's load and unload.

#include "PreEmbarqueModule.h"
#include "TGlobal_Library.h"
#include "preembarque_exports.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs while the host loads the library, and when it unloads it or ends (with or without
// LibExit). Nobody can read an error of the unload: its text goes with the library.
struct LoadTime
{
    LoadTime() { PreEmbarqueModule::run([] { PreEmbarqueModule::load(); }); }
    ~LoadTime()
    {
        PreEmbarqueModule::run([] { PreEmbarqueModule::unload(); });
        PreEmbarqueModule::clearLastError();
    }
} loadTime;

} // namespace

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
