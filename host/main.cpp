// preembarque-host: stands in for the host ERP. It loads the module by path at run time, looks
// its exports up by name and calls them as the ERP does: DBSyncXE with a connection text,
// SetEmpresa when asked, then LibExit, and unloads the library.

#include "CommandLine.h"
#include "RuntimeDirectory.h"
#include "UsageError.h"
#include "preembarque_exports.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

CommandLine commandLine()
{
    using P = CommandLine::Presence;
    return CommandLine(QStringLiteral("preembarque-host"),
                       QStringLiteral("Loads the module by path, calls DBSyncXE with the connection text, SetEmpresa when asked, "
                                      "then LibExit, and unloads the library, as the host ERP does."))
        .value(QStringLiteral("library"), QStringLiteral("PATH"), QStringLiteral("the module's library"), P::Required)
        .value(QStringLiteral("connect"), QStringLiteral("FILE"), QStringLiteral("the connection text handed to DBSyncXE"), P::Required)
        .value(QStringLiteral("empresa"), QStringLiteral("N"), QStringLiteral("the company handed to SetEmpresa"))
        .value(QStringLiteral("cycles"), QStringLiteral("N"), QStringLiteral("load-to-unload cycles (1)"))
        .flag(QStringLiteral("open-report"), QStringLiteral("opens the report window and waits until it is closed"))
        .flag(QStringLiteral("modal"), QStringLiteral("opens it as a modal window"))
        .goesWith(QStringLiteral("open-report"))
        .version(QStringLiteral(PREEMBARQUE_VERSION));
}

int fail(const QString& message)
{
    std::fprintf(stderr, "preembarque-host: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// A command line the host cannot follow: what is wrong, then the usage.
int usageError(const QString& message)
{
    fail(message);
    std::fputs(commandLine().helpText().toLocal8Bit().constData(), stderr);
    return 2;
}

// Whether a window the module opens can be seen, and so closed, by a person. Without one the
// report window would run off screen and the event loop would never end.
bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    return !platform.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

struct Exports
{
    DBSyncXEFunction dbSync;
    SetEmpresaFunction setEmpresa;
    LibExitFunction libExit;
    LibLastErrorFunction lastError;
    ExFRControlePreEmbarqueFunction openReport;

    QString error() const
    {
        const int size = lastError(nullptr, 0);
        QByteArray text(size + 1, '\0');
        lastError(text.data(), size + 1);
        return QString::fromLocal8Bit(text.constData(), size);
    }
};

// One load, connect, release and unload cycle; returns the exit code.
int cycle(const QString& path, const QByteArray& parameters, const QString& empresa, int openReport)
{
    QLibrary library(path);
    if (!library.load())
        return fail(QStringLiteral("cannot load %1: %2").arg(path, library.errorString()));
    Exports e{reinterpret_cast<DBSyncXEFunction>(library.resolve("DBSyncXE")),
              reinterpret_cast<SetEmpresaFunction>(library.resolve("SetEmpresa")),
              reinterpret_cast<LibExitFunction>(library.resolve("LibExit")),
              reinterpret_cast<LibLastErrorFunction>(library.resolve("LibLastError")),
              reinterpret_cast<ExFRControlePreEmbarqueFunction>(library.resolve("Ex_F_RControlePreEmbarque"))};
    if (!e.dbSync || !e.setEmpresa || !e.libExit || !e.lastError || !e.openReport)
        return fail(QStringLiteral("%1 does not export DBSyncXE, SetEmpresa, Ex_F_RControlePreEmbarque, LibExit and LibLastError").arg(path));

    int code = 0;
    e.dbSync(nullptr, nullptr, parameters.constData());
    if (!e.error().isEmpty()) {
        code = fail(QStringLiteral("DBSyncXE: ") + e.error());
    } else if (!empresa.isEmpty()) {
        e.setEmpresa(empresa.toDouble());
        if (!e.error().isEmpty())
            code = fail(QStringLiteral("SetEmpresa: ") + e.error());
    }
    if (code == 0 && openReport > 0) {
        const bool modal = openReport == 2;
        e.openReport(nullptr, reinterpret_cast<void*>(quintptr(modal ? 1 : 0)));
        if (!e.error().isEmpty())
            code = fail(QStringLiteral("Ex_F_RControlePreEmbarque: ") + e.error());
        else if (!modal && QCoreApplication::instance())
            QCoreApplication::exec(); // the module's application ends its loop when the last window closes
    }
    e.libExit();
    if (!e.error().isEmpty())
        code = fail(QStringLiteral("LibExit: ") + e.error());
    if (!library.unload())
        return fail(QStringLiteral("cannot unload %1: %2").arg(path, library.errorString()));
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    const RuntimeDirectory runtimeDirectory;
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    CommandLine line = commandLine();
    QString library, connect, empresa;
    int cycles = 1;
    int openReport = 0; // 1: non-modal, 2: modal
    try {
        line.parse(words);
        if (line.versionAsked()) {
            std::printf("preembarque-host %s\n", PREEMBARQUE_VERSION);
            return 0;
        }
        if (line.helpAsked()) {
            std::fputs(line.helpText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        library = line.text(QStringLiteral("library"));
        connect = line.text(QStringLiteral("connect"));
        if (line.isSet(QStringLiteral("empresa")))
            empresa = QString::number(line.number(QStringLiteral("empresa")), 'g', 17);
        cycles = int(line.wholeNumber(QStringLiteral("cycles"), 1, 1, std::numeric_limits<int>::max()));
        openReport = line.isSet(QStringLiteral("modal")) ? 2 : line.isSet(QStringLiteral("open-report")) ? 1 : 0;
    } catch (const UsageError& e) {
        return usageError(QString::fromUtf8(e.what()));
    }
    if (openReport > 0 && !displayAvailable())
        return fail(QStringLiteral("--open-report needs a display: DISPLAY and WAYLAND_DISPLAY are not set (or Qt is told to "
                                   "draw off screen), so nobody could see or close the report window"));
    QFile file(connect);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(connect, file.errorString()));
    const QByteArray parameters = file.readAll();
    for (int i = 0; i < cycles; ++i) {
        if (const int code = cycle(library, parameters, empresa, openReport))
            return code;
    }
    std::printf("preembarque-host: %d %s of DBSyncXE%s and LibExit succeeded.\n", cycles, cycles == 1 ? "cycle" : "cycles",
                empresa.isEmpty() ? "" : ", SetEmpresa");
    return 0;
}
