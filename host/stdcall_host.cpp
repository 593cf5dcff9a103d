// preembarque-stdcall-host: a 32-bit Windows host without Qt that loads the module as the ERP
// does, looks each export up by its plain name and calls it through a pointer of the stdcall type
// the ERP declares (preembarque_exports.h). The arguments are pushed and the call made in
// assembly, so that nothing the compiler does around a call can hide what the module does to the
// stack: a stdcall function takes its own arguments off the stack, and the stack pointer after the
// call is the one before the pushes. A cdecl function (it leaves them), or one that takes other
// arguments than the host pushes, moves it; the ERP would then run on with a broken stack.
//   preembarque-stdcall-host MODULE.dll [CONNECTION-FILE]
// The connection text (NAME=VALUE lines), when given, goes to DBSyncXE, and the report window is
// opened (not modally) before LibExit, and each call must leave LibLastError empty; without one
// DBSyncXE fails, and so does the window, as a host sees through LibLastError. Exit status 0 when
// every export was found and kept the stack (and, connected, every call succeeded).

#include "preembarque_exports.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct StackCall
{
    std::uint32_t result; // EAX after the call
    std::int32_t moved;   // bytes the stack pointer differs from its value before the pushes
};

// Pushes the words, the last first (as a C compiler pushes arguments), calls the function and
// puts the stack pointer back where it was, whatever the function did to it.
template <typename Function>
StackCall callCounting(Function function, const std::uint32_t* words, std::uint32_t count)
{
    StackCall call{};
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "movl %[count], %%ecx\n\t"
                     "1:\n\t"
                     "testl %%ecx, %%ecx\n\t"
                     "jz 2f\n\t"
                     "pushl -4(%[words],%%ecx,4)\n\t"
                     "decl %%ecx\n\t"
                     "jmp 1b\n\t"
                     "2:\n\t"
                     "call *%[function]\n\t"
                     "movl %%esi, %%edx\n\t"
                     "subl %%esp, %%edx\n\t"
                     "movl %%esi, %%esp\n\t"
                     : "=a"(call.result), "=d"(call.moved)
                     : [function] "b"(function), [words] "D"(words), [count] "r"(count)
                     : "ecx", "esi", "memory", "cc");
    return call;
}

std::uint32_t word(const void* pointer)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

int failures = 0;

template <typename Function>
std::uint32_t check(const char* name, Function function, const std::uint32_t* words, std::uint32_t count)
{
    const StackCall call = callCounting(function, words, count);
    if (call.moved == 0) {
        std::printf("%s: stack kept (%u argument bytes taken off by the function)\n", name, unsigned(4 * count));
    } else {
        std::printf("%s: stack moved by %d bytes\n", name, int(call.moved));
        ++failures;
    }
    return call.result;
}

template <typename Function>
Function lookUp(HMODULE module, const char* name)
{
    const FARPROC address = GetProcAddress(module, name);
    if (!address) {
        std::printf("%s: not exported under that name\n", name);
        ++failures;
    }
    // Through void (*)(), the type GCC takes as any function's.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

std::string lastError(LibLastErrorFunction function)
{
    char text[1024] = {};
    const std::uint32_t words[] = {word(text), sizeof text};
    const std::uint32_t size = check("LibLastError", function, words, 2);
    return size == 0 ? std::string() : std::string(text);
}

// With a connection every call must succeed: the module's last error text stays empty.
void report(const std::string& error, bool connected)
{
    std::printf("  LibLastError: \"%s\"\n", error.c_str());
    if (connected && !error.empty())
        ++failures;
}

std::string fileText(const char* path)
{
    std::string text;
    if (FILE* file = std::fopen(path, "rb")) {
        char block[4096];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0)
            text.append(block, n);
        std::fclose(file);
    } else {
        std::printf("cannot read %s\n", path);
        ++failures;
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s MODULE.dll [CONNECTION-FILE]\n", argv[0]);
        return 2;
    }
    // The module's own folder first for what it links (Qt beside it), as a plant installs it.
    HMODULE module = LoadLibraryExA(argv[1], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        std::printf("cannot load %s: error %lu\n", argv[1], static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    const auto dbSync = lookUp<DBSyncXEFunction>(module, "DBSyncXE");
    const auto setEmpresa = lookUp<SetEmpresaFunction>(module, "SetEmpresa");
    const auto openReport = lookUp<ExFRControlePreEmbarqueFunction>(module, "Ex_F_RControlePreEmbarque");
    const auto libExit = lookUp<LibExitFunction>(module, "LibExit");
    const auto libLastError = lookUp<LibLastErrorFunction>(module, "LibLastError");
    if (failures > 0) {
        FreeLibrary(module);
        return 1;
    }

    const bool connected = argc == 3;
    const std::string connection = connected ? fileText(argv[2]) : std::string();
    const std::uint32_t sync[] = {0, 0, word(connection.c_str())};
    check("DBSyncXE", dbSync, sync, 3);
    report(lastError(libLastError), connected);

    // A double is two words on the stack, the low one at the lower address (pushed last).
    const double company = 1.0;
    std::uint32_t companyWords[2];
    std::memcpy(companyWords, &company, sizeof company);
    check("SetEmpresa", setEmpresa, companyWords, 2);
    report(lastError(libLastError), connected);

    const std::uint32_t notModal[] = {0, 0};
    check("Ex_F_RControlePreEmbarque", openReport, notModal, 2);
    report(lastError(libLastError), connected);

    // The size of the text with a null buffer.
    const std::uint32_t sizeOnly[] = {0, 0};
    check("LibLastError", libLastError, sizeOnly, 2);

    check("LibExit", libExit, nullptr, 0);
    if (!FreeLibrary(module)) {
        std::printf("FreeLibrary failed: error %lu\n", static_cast<unsigned long>(GetLastError()));
        ++failures;
    }
    if (failures > 0) {
        std::printf("%d failures\n", failures);
        return 1;
    }
    std::printf("every export kept the stack\n");
    return 0;
}
