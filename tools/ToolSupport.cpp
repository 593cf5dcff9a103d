#include "ToolSupport.h"

#include "PreEmbarqueModule.h"

#include <QFile>

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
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
