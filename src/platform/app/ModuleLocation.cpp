#include "ModuleLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

QString ModuleLocation::directory()
{
#if defined(Q_OS_WIN)
    // The module that holds this object's address: the library this code was linked into.
    static const char inThisLibrary = 0;
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&inThisLibrary), &module)) {
        wchar_t path[MAX_PATH * 4];
        const DWORD n = GetModuleFileNameW(module, path, DWORD(sizeof path / sizeof path[0]));
        if (n > 0)
            return QFileInfo(QString::fromWCharArray(path, int(n))).absolutePath();
    }
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleLocation::directory), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
    return QDir::currentPath();
}
