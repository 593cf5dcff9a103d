#include "ToolSupport.h"

#include "PreEmbarqueModule.h"

#include <QFile>

#if defined(Q_OS_WIN)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The tool writes its own line ends, the same on every platform ("\r\n" ends a CSV line, "\n"
// any other): in the C runtime's text mode Windows would write each "\n" as "\r\n", and a CSV
// line would end in "\r\r\n".
FILE* bytesAsWritten(FILE* file)
{
#if defined(Q_OS_WIN)
    _setmode(_fileno(file), _O_BINARY);
#endif
    return file;
}

} // namespace

QTextStream& out()
{
    static QTextStream stream(bytesAsWritten(stdout));
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(bytesAsWritten(stderr));
    return stream;
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return QString::fromLocal8Bit(file.readAll());
}

CommandLine connectedCommandLine(const QString& command, const QString& description)
{
    return CommandLine(QStringLiteral("preembarque ") + command, description)
        .value(QStringLiteral("connect"), QStringLiteral("FILE"), QStringLiteral("the connection text, as the host hands it over"),
               CommandLine::Presence::Required);
}

HostSession::HostSession(const QString& connectFile)
{
    const QByteArray text = readTextFile(connectFile).toLocal8Bit();
    PreEmbarqueModule::load();
    try {
        PreEmbarqueModule::synchronise(text.constData());
    } catch (...) {
        PreEmbarqueModule::unload();
        throw;
    }
}

HostSession::~HostSession()
{
    PreEmbarqueModule::unload();
}
