#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <limits>
#include <map>
#include <vector>

// One command line of the project's programs, declared once: the same declaration gives Qt's
// parser its options, writes the usage line and the help text, and checks what the parser
// cannot (required options, one option of a group, an option that goes with another, the
// number of other words). The values are read through the checks here, so every command
// refuses a bad number or date in the same words. What the user got wrong is a UsageError;
// unknown options and missing values are reported in the parser's own words.
class CommandLine
{
public:
    enum class Presence { Optional, Required };

    // `usage` starts the usage line: the program, and the command if there is one.
    CommandLine(const QString& usage, const QString& description);

    // An option with a value, "--name VALUE"; an optional one is bracketed in the usage.
    CommandLine& value(const QString& name, const QString& valueName, const QString& description,
                       Presence presence = Presence::Optional);
    // An option without a value.
    CommandLine& flag(const QString& name, const QString& description);
    // Exactly one of these options, declared before: "(--pdf FILE | --png DIR)".
    CommandLine& exactlyOne(const QStringList& names);
    // The last option declared only goes with `other`: "[--screenshot FILE [--type TEXT]]".
    CommandLine& goesWith(const QString& other);
    // --version, which like --help needs nothing else; `version` is what the program prints.
    CommandLine& version(const QString& version);
    // Words that are no option, as "[TEXT...]" says; at most `most` of them (-1: any number).
    CommandLine& arguments(const QString& syntax, const QString& description, int most);

    // "--out DIR [--boxes N]": the arguments after the command, as the declaration gives them.
    QString synopsis() const;
    // The usage line, the description and one line per option.
    QString helpText() const;

    // Reads the words after the command; a UsageError when they do not fit the declaration.
    // With --help or --version nothing else is checked: helpAsked() and versionAsked() say so.
    void parse(const QStringList& words);
    bool helpAsked() const { return m_help; }
    bool versionAsked() const { return m_versionAsked; }

    bool isSet(const QString& name) const { return m_values.count(name) > 0; }
    // The option's value; empty when it is not given.
    QString text(const QString& name) const;
    // A whole number from `least` to `most`, or `fallback` when the option is not given.
    qint64 wholeNumber(const QString& name, qint64 fallback, qint64 least = 0, qint64 most = std::numeric_limits<qint64>::max()) const;
    // A number as the host's company code is one: decimals allowed.
    double number(const QString& name) const;
    // A calendar date of the form YYYY-MM-DD.
    QDate date(const QString& name) const;
    QStringList positionalArguments() const { return m_positional; }

private:
    struct Entry
    {
        QString name;
        QString valueName; // empty for a flag
        QString description;
        Presence presence = Presence::Optional;
        int group = -1;    // the exactly-one group it belongs to
        QString partner;   // the option it goes with
    };
    QString entryText(const Entry& entry) const;
    const Entry* find(const QString& name) const;

    QString m_usage;
    QString m_description;
    std::vector<Entry> m_entries;
    std::vector<QStringList> m_groups;
    QString m_arguments;
    QString m_argumentsDescription;
    int m_mostArguments = 0;
    // What parse() read: each option given with its value (empty for a flag), the other words.
    QString m_version;
    bool m_help = false;
    bool m_versionAsked = false;
    std::map<QString, QString> m_values;
    QStringList m_positional;
};
