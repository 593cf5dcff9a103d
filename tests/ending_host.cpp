// A host as the ERP is one, not a Qt program: loads the module by path, connects through
// DBSyncXE (and opens the report window when asked), then ends the way it is told, LibExit or
// not. Prints what each export left in LibLastError, and "ending" before it ends, so that a
// test sees it kept running.
//
//   ending_host LIBRARY CONNECT-FILE STEPS
//   STEPS: comma-separated, any of failed (DBSyncXE with a server that does not exist),
//          window (the report window, not modal), libexit, dlclose, then the end:
//          return (from main) or exit (exit(0)).

#include "preembarque_exports.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> stepsOf(const std::string& text)
{
    std::set<std::string> steps;
    std::stringstream in(text);
    for (std::string step; std::getline(in, step, ',');)
        steps.insert(step);
    return steps;
}

template <typename F>
F find(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: ending_host LIBRARY CONNECT-FILE STEPS\n", stderr);
        return 2;
    }
    const std::set<std::string> steps = stepsOf(argv[3]);
    std::ifstream file(argv[2], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string connect = steps.count("failed") ? std::string("SERVER NAME=/nonexistent/preembarque.db\r\nUSER NAME=X\r\nPASSWORD=Y")
                                                      : text.str();

    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    const auto dbSync = find<DBSyncXEFunction>(library, "DBSyncXE");
    const auto openReport = find<ExFRControlePreEmbarqueFunction>(library, "Ex_F_RControlePreEmbarque");
    const auto libExit = find<LibExitFunction>(library, "LibExit");
    const auto lastError = find<LibLastErrorFunction>(library, "LibLastError");
    if (!dbSync || !openReport || !libExit || !lastError) {
        std::fputs("an export is missing\n", stderr);
        return 3;
    }
    char error[1024];
    dbSync(nullptr, nullptr, connect.c_str());
    lastError(error, int(sizeof error));
    std::printf("DBSyncXE: %s\n", error);
    if (steps.count("window")) {
        openReport(nullptr, nullptr);
        lastError(error, int(sizeof error));
        std::printf("Ex_F_RControlePreEmbarque: %s\n", error);
    }
    if (steps.count("libexit")) {
        libExit();
        lastError(error, int(sizeof error));
        std::printf("LibExit: %s\n", error);
    }
    if (steps.count("dlclose"))
        std::printf("dlclose: %d\n", dlclose(library));
    std::puts("ending");
    std::fflush(stdout);
    if (steps.count("exit"))
        std::exit(0);
    return 0;
}
