#include "OperationLog.h"

#include "FormatSettings.h"
#include "InOutError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

QString OperationLog::defaultFolder()
{
#if defined(Q_OS_WIN)
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(sizeof path / sizeof path[0]));
    const QString executable = QString::fromWCharArray(path, int(n));
#else
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
#endif
    return QDir::toNativeSeparators(QFileInfo(executable).absolutePath() + QStringLiteral("/LogPDV/"));
}

QString OperationLog::fileName(const QString& name, const QDate& day)
{
    return (name.isEmpty() ? QStringLiteral("Notificacoes_") : name) + day.toString(QStringLiteral("yyMMdd"))
        + QStringLiteral(".txt");
}

void OperationLog::append(const QString& folder, const QString& msg, const QString& name, const QDateTime& now)
{
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return;
    const QString path = QDir::toNativeSeparators(dir.filePath(fileName(name, now.date())));
    if (path.size() > MaxPath)
        throw InOutError(QStringLiteral("The log file path is longer than %1 characters: %2").arg(MaxPath).arg(path));

    QByteArray lines;
    if (msg.contains(QLatin1String("INICIO")))
        lines = msg.toLocal8Bit() + "\r\n";
    else if (msg.contains(QLatin1String("FIM")))
        lines = msg.toLocal8Bit() + "\r\n\r\n";
    else
        lines = (FormatSettings::formatDateTime(now) + QStringLiteral(" - ") + msg).toLocal8Bit() + "\r\n";

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw InOutError(QStringLiteral("Cannot open the log file %1: %2").arg(path, file.errorString()));
    if (file.write(lines) != lines.size() || !file.flush())
        throw InOutError(QStringLiteral("Cannot write the log file %1: %2").arg(path, file.errorString()));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw InOutError(QStringLiteral("Cannot close the log file %1: %2").arg(path, file.errorString()));
}
