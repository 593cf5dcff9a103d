#include "RuntimeDirectory.h"

#include <QDir>
#include <QFile>

namespace {

const char* const variable = "XDG_RUNTIME_DIR";

} // namespace

RuntimeDirectory::RuntimeDirectory()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (!qEnvironmentVariableIsEmpty(variable))
        return;
    // QTemporaryDir creates the folder with owner access only, as Qt requires of a runtime folder.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/preembarque-runtime-XXXXXX"));
    if (!folder->isValid())
        return; // Qt then falls back as it always did, with its warning
    qputenv(variable, QFile::encodeName(folder->path()));
    m_folder = std::move(folder);
#endif
}

RuntimeDirectory::~RuntimeDirectory()
{
    if (m_folder)
        qunsetenv(variable);
}
