#pragma once

#include <QTemporaryDir>
#include <memory>

// Qt keeps a user's runtime files in the folder named by XDG_RUNTIME_DIR, which a desktop login
// sets. A root shell, a container or a CI job often has none: Qt then warns on every start of an
// application object and falls back to a folder of its own choosing under /tmp. The project's
// programs (the tool, the host stand-in) create one of these first thing in main(): without the
// variable, on a system that uses it, the program gets a private folder (owner access only) for
// its run and names it in its own environment; the folder is removed and the variable dropped
// again at the end. Nothing happens where the variable is set. The module itself never does
// this: the host's environment is not the module's to change.
class RuntimeDirectory
{
public:
    RuntimeDirectory();
    ~RuntimeDirectory();
    RuntimeDirectory(const RuntimeDirectory&) = delete;
    RuntimeDirectory& operator=(const RuntimeDirectory&) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};
