#include "CommandLine.h"

#include "UsageError.h"

#include <QCommandLineParser>
#include <QRegularExpression>

CommandLine::CommandLine(const QString& usage, const QString& description)
    : m_usage(usage)
    , m_description(description)
{
}

CommandLine& CommandLine::value(const QString& name, const QString& valueName, const QString& description, Presence presence)
{
    m_entries.push_back(Entry{name, valueName, description, presence, -1, QString()});
    return *this;
}

CommandLine& CommandLine::flag(const QString& name, const QString& description)
{
    m_entries.push_back(Entry{name, QString(), description, Presence::Optional, -1, QString()});
    return *this;
}

CommandLine& CommandLine::exactlyOne(const QStringList& names)
{
    for (Entry& entry : m_entries) {
        if (names.contains(entry.name))
            entry.group = int(m_groups.size());
    }
    m_groups.push_back(names);
    return *this;
}

CommandLine& CommandLine::goesWith(const QString& other)
{
    m_entries.back().partner = other;
    return *this;
}

CommandLine& CommandLine::version(const QString& version)
{
    m_version = version;
    return *this;
}

CommandLine& CommandLine::arguments(const QString& syntax, const QString& description, int most)
{
    m_arguments = syntax;
    m_argumentsDescription = description;
    m_mostArguments = most;
    return *this;
}

const CommandLine::Entry* CommandLine::find(const QString& name) const
{
    for (const Entry& entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QString CommandLine::entryText(const Entry& entry) const
{
    QString text = QStringLiteral("--") + entry.name;
    if (!entry.valueName.isEmpty())
        text += QLatin1Char(' ') + entry.valueName;
    for (const Entry& other : m_entries) {
        if (other.partner == entry.name)
            text += QStringLiteral(" [") + entryText(other) + QLatin1Char(']');
    }
    return text;
}

QString CommandLine::synopsis() const
{
    QStringList words;
    std::vector<bool> groupWritten(m_groups.size(), false);
    for (const Entry& entry : m_entries) {
        if (!entry.partner.isEmpty())
            continue; // written inside its partner's brackets
        if (entry.group >= 0) {
            if (groupWritten[size_t(entry.group)])
                continue;
            groupWritten[size_t(entry.group)] = true;
            QStringList choices;
            for (const QString& name : m_groups[size_t(entry.group)])
                choices << entryText(*find(name));
            words << QLatin1Char('(') + choices.join(QStringLiteral(" | ")) + QLatin1Char(')');
        } else if (entry.presence == Presence::Required) {
            words << entryText(entry);
        } else {
            words << QLatin1Char('[') + entryText(entry) + QLatin1Char(']');
        }
    }
    if (!m_arguments.isEmpty())
        words << m_arguments;
    return words.join(QLatin1Char(' '));
}

QString CommandLine::helpText() const
{
    QString text = QStringLiteral("Usage: ") + m_usage;
    const QString arguments = synopsis();
    if (!arguments.isEmpty())
        text += QLatin1Char(' ') + arguments;
    text += QStringLiteral("\n\n") + m_description + QStringLiteral("\n");
    QStringList names;
    QStringList descriptions;
    for (const Entry& entry : m_entries) {
        names << QStringLiteral("--") + entry.name + (entry.valueName.isEmpty() ? QString() : QLatin1Char(' ') + entry.valueName);
        descriptions << entry.description;
    }
    if (!m_arguments.isEmpty()) {
        names << m_arguments;
        descriptions << m_argumentsDescription;
    }
    names << QStringLiteral("--help");
    descriptions << QStringLiteral("Shows this help.");
    if (!m_version.isEmpty()) {
        names << QStringLiteral("--version");
        descriptions << QStringLiteral("Shows the version.");
    }
    int width = 0;
    for (const QString& name : names)
        width = std::max(width, int(name.size()));
    text += QStringLiteral("\n");
    for (int i = 0; i < names.size(); ++i)
        text += QStringLiteral("  ") + names[i].leftJustified(width + 2) + descriptions[i] + QLatin1Char('\n');
    return text;
}

void CommandLine::parse(const QStringList& words)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("help")));
    if (!m_version.isEmpty())
        parser.addOption(QCommandLineOption(QStringLiteral("version")));
    for (const Entry& entry : m_entries) {
        parser.addOption(entry.valueName.isEmpty() ? QCommandLineOption(entry.name)
                                                   : QCommandLineOption(entry.name, entry.description, entry.valueName));
    }
    // The parser reads a program name first.
    if (!parser.parse(QStringList{m_usage} + words))
        throw UsageError(parser.errorText());
    m_help = parser.isSet(QStringLiteral("help"));
    m_versionAsked = !m_version.isEmpty() && parser.isSet(QStringLiteral("version"));
    m_values.clear();
    for (const Entry& entry : m_entries) {
        if (!parser.isSet(entry.name))
            continue;
        const QStringList given = parser.values(entry.name);
        if (given.size() > 1 || (entry.valueName.isEmpty() && parser.optionNames().count(entry.name) > 1))
            throw UsageError(QStringLiteral("--%1 is given more than once").arg(entry.name));
        m_values[entry.name] = given.value(0);
    }
    m_positional = parser.positionalArguments();
    if (m_help || m_versionAsked)
        return;
    for (const Entry& entry : m_entries) {
        if (entry.presence == Presence::Required && !isSet(entry.name))
            throw UsageError(QStringLiteral("option --%1 is required").arg(entry.name));
        if (!entry.partner.isEmpty() && isSet(entry.name) && !isSet(entry.partner))
            throw UsageError(QStringLiteral("--%1 goes with --%2").arg(entry.name, entry.partner));
    }
    for (const QStringList& group : m_groups) {
        QStringList given;
        for (const QString& name : group) {
            if (isSet(name))
                given << name;
        }
        if (given.size() != 1) {
            QStringList choices;
            for (const QString& name : group)
                choices << entryText(*find(name));
            const QString last = choices.takeLast();
            throw UsageError(QStringLiteral("exactly one of %1 and %2 is needed").arg(choices.join(QStringLiteral(", ")), last));
        }
    }
    if (m_mostArguments >= 0 && m_positional.size() > m_mostArguments)
        throw UsageError(QStringLiteral("unexpected argument \"%1\"").arg(m_positional.at(m_mostArguments)));
}

QString CommandLine::text(const QString& name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? QString() : it->second;
}

qint64 CommandLine::wholeNumber(const QString& name, qint64 fallback, qint64 least, qint64 most) const
{
    if (!isSet(name))
        return fallback;
    bool ok = false;
    const qint64 n = text(name).toLongLong(&ok);
    if (!ok || n < least || n > most) {
        const QString range = most == std::numeric_limits<qint64>::max() ? QStringLiteral("a whole number from %1").arg(least)
                                                                           : QStringLiteral("a whole number from %1 to %2").arg(least).arg(most);
        throw UsageError(QStringLiteral("--%1 needs %2, not \"%3\"").arg(name, range, text(name)));
    }
    return n;
}

double CommandLine::number(const QString& name) const
{
    bool ok = false;
    const double n = text(name).toDouble(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("--%1 needs a number, not \"%2\"").arg(name, text(name)));
    return n;
}

QDate CommandLine::date(const QString& name) const
{
    // Exactly four digits of year: Qt's own reading takes a sign and makes "-2026-12-15" the year
    // 2026 before Christ.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString value = text(name);
    const QDate d = form.match(value).hasMatch() ? QDate::fromString(value, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw UsageError(QStringLiteral("\"%1\" is not a calendar date of the form YYYY-MM-DD").arg(value));
    return d;
}
