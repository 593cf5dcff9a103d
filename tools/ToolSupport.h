#pragma once

#include <QDate>
#include <QStringList>
#include <QTextStream>
#include <map>
#include <stdexcept>

// What the tool's commands share: output streams, option parsing, and logging on as the host.

QTextStream& out();
QTextStream& err();

// A command line the tool cannot follow; main prints the usage after it.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// "--name value" pairs; any other word, or a name not allowed, is a usage error.
std::map<QString, QString> parseOptions(const QStringList& args, const QStringList& allowed);
QString requiredOption(const std::map<QString, QString>& options, const QString& name);
QDate calendarDate(const QString& text);
qint64 wholeNumber(const QString& text, const QString& name);
QString readTextFile(const QString& path);

// Loads the module and hands it a connection text, as the host does; releases it at the end.
class HostSession
{
public:
    explicit HostSession(const QString& connectFile);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;
};
