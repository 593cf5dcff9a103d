#include "ToolSupport.h"

#include "PreEmbarqueModule.h"

#include <QFile>
#include <QRegularExpression>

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

std::map<QString, QString> parseOptions(const QStringList& args, const QStringList& allowed)
{
    std::map<QString, QString> found;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--")) || !allowed.contains(a.mid(2)))
            throw UsageError(QStringLiteral("unknown option %1").arg(a));
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("option %1 needs a value").arg(a));
        found[a.mid(2)] = args[++i];
    }
    return found;
}

QString requiredOption(const std::map<QString, QString>& options, const QString& name)
{
    const auto it = options.find(name);
    if (it == options.end())
        throw UsageError(QStringLiteral("option --%1 is required").arg(name));
    return it->second;
}

QDate calendarDate(const QString& text)
{
    // Exactly four digits of year: Qt's own reading takes a sign and makes "-2026-12-15" the year
    // 2026 before Christ.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QDate d = form.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw UsageError(QStringLiteral("\"%1\" is not a calendar date of the form YYYY-MM-DD").arg(text));
    return d;
}

qint64 wholeNumber(const QString& text, const QString& name)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 0)
        throw UsageError(QStringLiteral("--%1 needs a whole number, not \"%2\"").arg(name, text));
    return n;
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return QString::fromLocal8Bit(file.readAll());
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
